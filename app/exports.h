#pragma once
// The rows of a data-view control as the user sees them, for dump and export.
#include <string>

#include "host/runtime/encoded_text.h"
#include "host/services/grid_export.h"

namespace acp {

// Tab-separated lines, header first, each ending in '\n'; tabs and line breaks in a cell become blanks.
std::string tabSeparated(const Table& table);

// Writes the displayed table to `path`, by the file's ending: .csv, .xlsx or .pdf (the print layout),
// the workbook's sheet or the PDF titled `title` (UTF-8). The file appears complete or not at all.
// Empty when written, else what the user reads of the failure (fileMessage).
Utf8 exportView(DataView& view, const std::string& path, const std::string& title);

}  // namespace acp
