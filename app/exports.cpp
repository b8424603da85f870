/*
 * Renders a displayed table as plain text or as a file; for a file, the path's ending picks the
 * writer, and its outcome comes back as the user's message.
 */
#include "app/exports.h"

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
            // Replaced one for one, so "a\r\nb" gets two blanks; a raw tab or break would add a
            // column or row.
            for (char ch : cells[c]) out += (ch == '\t' || ch == '\n' || ch == '\r') ? ' ' : ch;
        }
        out += '\n';
    }
    return out;
}

namespace {

FileOutcome exportOutcome(DataView& view, const std::string& path, const std::string& title) {
    const std::string ext = fileEnding(path);
    if (ext == ".csv" || ext == ".xlsx") return exportGrid(view, path, {}, title);
    // Tested before the build matters: only .pdf can yield NoPdf.
    if (ext != ".pdf") return {FileOutcome::Kind::WrongEnding, path, {}};
#ifndef ACP_HAVE_DESKTOP
    return {FileOutcome::Kind::NoPdf, path, {}};
#else
    return exportPdf(view, path, {}, title);
#endif
}

}  // namespace

Utf8 exportView(DataView& view, const std::string& path, const std::string& title) {
    return utf8(fileMessage(exportOutcome(view, path, title)));
}

}  // namespace acp
