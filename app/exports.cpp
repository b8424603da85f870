#include "app/exports.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/text.h"
#include "host/services/grid_export.h"

#ifdef ACP_HAVE_DESKTOP
#include "host/desktop/desktop.h"
#endif

namespace acp {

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

std::string ending(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

// The file writers speak UTF-8, as their headers say.
Utf8 exportView(DataView& view, const std::string& path) {
    const std::string ext = ending(path);
    if (ext == ".csv" || ext == ".xlsx") return Utf8(exportGrid(view, path));
    if (ext != ".pdf") return Utf8("cannot export to " + path + ": the file must end in .csv, .xlsx or .pdf");
#ifndef ACP_HAVE_DESKTOP
    return Utf8("PDF export needs the desktop, which is not built");
#else
    return Utf8(writeWhole(path, [&](const std::string& temp) {
        Utf8 error;
        if (!writePdf(view, temp, error) && error.empty()) error = Utf8("cannot write " + path);
        return error.str();
    }));
#endif
}

}  // namespace acp
