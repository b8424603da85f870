#pragma once
// A grid to a spreadsheet: .xlsx (amounts as numbers with the grid's format) or .csv (UTF-8,
// amounts without thousands separators, texts that would run as formulas made plain). A file has
// the shown columns, the rows and the totals line; the counter line describes the screen and stays
// out.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/runtime/file_message.h"
#include "host/services/whole_file.h"
#include "host/services/xlsx_writer.h"

namespace acp {

class DataView;
struct DateTime;

using Table = std::vector<std::vector<std::string>>;

// The ending of a file name in lower case, with its dot (".xlsx"), or "" when it has none.
std::string fileEnding(const std::string& path);

// The displayed texts (UTF-8): the header line, one line per row, then the footer and the summary
// line when the view has them.
Table displayedTable(const DataView& view);

// Told how many of the rows are written so far, out of how many; false stops the export (Cancelled,
// nothing written).
using ExportProgress = std::function<bool(long done, long total)>;

// The file appears complete or not at all. A workbook's sheet is named `title` (UTF-8): what the
// rows are, the report's title; it takes at most `sheetBytes` of XML (BookTooLarge past it).
FileOutcome exportGrid(const DataView& view, const std::string& path, const ExportProgress& progress = {},
                       const std::string& title = {}, std::uint64_t sheetBytes = kSheetBytes);

// The name an export suggests: what the window shows and the day ("应付单据查询_2026-12-22.xlsx"),
// with the characters a file name cannot hold replaced. `subject` is UTF-8, `ending` ".xlsx" etc.
std::string exportFileName(const std::string& subject, const DateTime& day, const std::string& ending);

}  // namespace acp
