#pragma once
// The rows of a data-view control as the user sees them, for dump and export.
#include <string>
#include <vector>

namespace acp {

class DataView;

using Table = std::vector<std::vector<std::string>>;

// The displayed texts (UTF-8): the header line, one line per row, then the footer and the summary
// line when the view has them.
Table displayedTable(const DataView& view);

// Tab-separated lines, header first, each ending in '\n'; tabs and line breaks in a cell become blanks.
std::string tabSeparated(const Table& table);

// Writes the displayed table to `path`, by the file's ending: .csv, .xlsx or .pdf (the print layout).
// The file appears complete or not at all. "" on success, else a clear error (UTF-8).
std::string exportView(DataView& view, const std::string& path);

}  // namespace acp
