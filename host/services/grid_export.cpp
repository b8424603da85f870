#include "host/services/grid_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/text.h"

namespace acp {

namespace {

enum class LineKind { Header, Row, Footer, Summary };

// Calls `line` for every line of the grid as displayed, texts in UTF-8.
template <typename F>
void forEachLine(const GridModel& grid, F line) {
    const int columns = grid.columnCount();
    std::vector<std::string> cells(static_cast<std::size_t>(columns));
    auto emit = [&](LineKind kind, auto text) {
        for (int c = 0; c < columns; ++c) cells[static_cast<std::size_t>(c)] = utf8(text(c));
        line(kind, cells);
    };
    emit(LineKind::Header, [&](int c) { return grid.header(c); });
    for (long r = 1, n = grid.rowCount(); r <= n; ++r)
        emit(LineKind::Row, [&](int c) { return grid.cell(r, c); });
    if (grid.hasFooter()) emit(LineKind::Footer, [&](int c) { return grid.footer(c); });
    if (grid.hasSummary()) emit(LineKind::Summary, [&](int c) { return grid.summary(c); });
}

std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

std::string writeCsv(const GridModel& grid, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + path;
    // The byte-order mark lets spreadsheet programs read the Chinese texts as UTF-8.
    out << "\xEF\xBB\xBF";
    forEachLine(grid, [&](LineKind, const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c) out << (c ? "," : "") << csvField(cells[c]);
        out << "\r\n";
    });
    out.close();
    return out ? std::string() : "cannot write " + path;
}

// A displayed number ("1,234.50", "-7.00", "12.5%") as its value and a spreadsheet format.
struct Number {
    double value;
    std::string format;
};

std::optional<Number> displayedNumber(const std::string& text) {
    std::string digits;
    bool grouped = false, percent = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') {
            grouped = true;
        } else if (c == '%' && i + 1 == text.size()) {
            percent = true;
        } else if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && digits.empty())) {
            digits += c;
        } else {
            return std::nullopt;
        }
    }
    if (digits.empty() || digits.find_first_of("0123456789") == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) return std::nullopt;
    const auto point = digits.find('.');
    const std::size_t places = point == std::string::npos ? 0 : digits.size() - point - 1;
    std::string format = grouped ? "#,##0" : "0";
    if (places > 0) format += "." + std::string(places, '0');
    if (percent) format += "%";
    return Number{percent ? v / 100 : v, format};
}

std::string writeXlsx(const GridModel& grid, const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) return "cannot write " + path;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    std::map<std::pair<std::string, bool>, lxw_format*> formats;
    auto numberFormat = [&](const std::string& f, bool strong) {
        lxw_format*& fmt = formats[{f, strong}];
        if (!fmt) {
            fmt = workbook_add_format(book);
            format_set_num_format(fmt, f.c_str());
            if (strong) format_set_bold(fmt);
        }
        return fmt;
    };
    for (int c = 0; c < grid.columnCount(); ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             std::max(8, grid.width(c) + 2), nullptr);
    lxw_row_t row = 0;
    forEachLine(grid, [&](LineKind kind, const std::vector<std::string>& cells) {
        const bool strong = kind != LineKind::Row;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].empty()) continue;
            const auto col = static_cast<lxw_col_t>(c);
            std::optional<Number> n;
            if (kind != LineKind::Header && grid.align(static_cast<int>(c)) == Align::Right)
                n = displayedNumber(cells[c]);
            if (n)
                worksheet_write_number(sheet, row, col, n->value, numberFormat(n->format, strong));
            else
                worksheet_write_string(sheet, row, col, cells[c].c_str(), strong ? bold : nullptr);
        }
        ++row;
    });
    worksheet_freeze_panes(sheet, 1, 0);
    const lxw_error status = workbook_close(book);
    if (status != LXW_NO_ERROR) return "cannot write " + path + ": " + lxw_strerror(status);
    return {};
}

std::string lowerEnding(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

Table displayedTable(const DataView& view) {
    Table table;
    forEachLine(view.grid(),
                [&](LineKind, const std::vector<std::string>& cells) { table.push_back(cells); });
    return table;
}

std::string exportGrid(const DataView& view, const std::string& path) {
    const std::string ext = lowerEnding(path);
    if (ext != ".csv" && ext != ".xlsx")
        return "cannot export to " + path + ": the file must end in .xlsx or .csv";
    return writeWhole(path, [&](const std::string& temp) {
        return ext == ".csv" ? writeCsv(view.grid(), temp) : writeXlsx(view.grid(), temp);
    });
}

std::string writeWhole(const std::string& path, const std::function<std::string(const std::string&)>& write) {
    const std::string temp = path + ".part";
    std::string error = write(temp);
    std::error_code ec;
    if (error.empty()) {
        std::filesystem::rename(temp, path, ec);
        if (ec) error = "cannot write " + path + ": " + ec.message();
    }
    if (!error.empty()) std::filesystem::remove(temp, ec);
    return error;
}

}  // namespace acp
