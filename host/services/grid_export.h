#pragma once
// A grid to a spreadsheet: .xlsx (amounts as numbers with the grid's format) or .csv (UTF-8,
// amounts without thousands separators, texts that would run as formulas made plain). A file has
// the shown columns, the rows and the totals line; the counter line describes the screen and stays
// out.
#include <functional>
#include <string>
#include <vector>

namespace acp {

class DataView;
struct DateTime;

using Table = std::vector<std::vector<std::string>>;

// The displayed texts (UTF-8): the header line, one line per row, then the footer and the summary
// line when the view has them.
Table displayedTable(const DataView& view);

// Told how many of the rows are written so far, out of how many; false stops the export.
using ExportProgress = std::function<bool(long done, long total)>;
// What an export stopped by its progress returns; nothing is written then.
inline constexpr const char* kExportCancelled = "export cancelled";

// "" on success, else a clear error (UTF-8). The file appears complete or not at all.
std::string exportGrid(const DataView& view, const std::string& path, const ExportProgress& progress = {});

// Writes `path` through `write`, which fills a private temporary file beside it (its argument,
// made afresh, never a name something else could have planted) and returns "" or an error; the
// temporary file is renamed into place only on success, so the file appears complete or not at all.
std::string writeWhole(const std::string& path, const std::function<std::string(const std::string&)>& write);

// The name an export suggests: what the window shows and the day ("应付单据查询_2026-12-22.xlsx"),
// with the characters a file name cannot hold replaced. `subject` is UTF-8, `ending` ".xlsx" etc.
std::string exportFileName(const std::string& subject, const DateTime& day, const std::string& ending);

}  // namespace acp
