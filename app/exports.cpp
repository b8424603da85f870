#include "app/exports.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/text.h"

#ifdef ACP_HAVE_DESKTOP
#include "host/desktop/desktop.h"
#endif

namespace acp {

Table displayedTable(const DataView& view) {
    const GridModel& grid = view.grid();
    const int columns = grid.columnCount();
    Table table;
    auto line = [&](auto text) {
        std::vector<std::string> cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c) cells.push_back(utf8(text(c)));
        table.push_back(std::move(cells));
    };
    line([&](int c) { return grid.header(c); });
    for (long r = 1, n = grid.rowCount(); r <= n; ++r) line([&](int c) { return grid.cell(r, c); });
    if (grid.hasFooter()) line([&](int c) { return grid.footer(c); });
    if (grid.hasSummary()) line([&](int c) { return grid.summary(c); });
    return table;
}

std::string tabSeparated(const Table& table) {
    std::string out;
    for (const auto& cells : table) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c) out += '\t';
            for (char ch : cells[c]) out += (ch == '\t' || ch == '\n' || ch == '\r') ? ' ' : ch;
        }
        out += '\n';
    }
    return out;
}

namespace {

std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

std::string writeCsv(const Table& table, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + path;
    // The byte-order mark lets spreadsheet programs read the Chinese texts as UTF-8 (as the desktop's
    // export does).
    out << "\xEF\xBB\xBF";
    for (const auto& cells : table) {
        for (std::size_t c = 0; c < cells.size(); ++c) out << (c ? "," : "") << csvField(cells[c]);
        out << "\r\n";
    }
    out.close();
    return out ? std::string() : "cannot write " + path;
}

std::string writeXlsx(const Table& table, const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) return "cannot write " + path;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (std::size_t r = 0; r < table.size(); ++r) {
        for (std::size_t c = 0; c < table[r].size(); ++c) {
            if (table[r][c].empty()) continue;
            worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                   table[r][c].c_str(), r == 0 ? bold : nullptr);
        }
    }
    if (!table.empty()) worksheet_freeze_panes(sheet, 1, 0);
    lxw_error status = workbook_close(book);
    if (status != LXW_NO_ERROR) return "cannot write " + path + ": " + lxw_strerror(status);
    return {};
}

std::string ending(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

std::string exportView(DataView& view, const std::string& path) {
    const std::string ext = ending(path);
    if (ext != ".csv" && ext != ".xlsx" && ext != ".pdf")
        return "cannot export to " + path + ": the file must end in .csv, .xlsx or .pdf";
#ifndef ACP_HAVE_DESKTOP
    if (ext == ".pdf") return "PDF export needs the desktop, which is not built";
#endif
    // Written beside the target, then renamed, so a failed export leaves no half file.
    const std::string temp = path + ".part";
    std::string error;
    if (ext == ".csv") {
        error = writeCsv(displayedTable(view), temp);
    } else if (ext == ".xlsx") {
        error = writeXlsx(displayedTable(view), temp);
    } else {
#ifdef ACP_HAVE_DESKTOP
        if (!writePdf(view, temp, error) && error.empty()) error = "cannot write " + path;
#endif
    }
    std::error_code ec;
    if (error.empty()) {
        std::filesystem::rename(temp, path, ec);
        if (ec) error = "cannot write " + path + ": " + ec.message();
    }
    if (!error.empty()) std::filesystem::remove(temp, ec);
    return error;
}

}  // namespace acp
