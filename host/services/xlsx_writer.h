#pragma once
// A workbook of one worksheet, written as its rows come: the sheet's XML goes into the zip archive
// through a small buffer, deflated by a thread of its own while the next rows are written, so a
// long list costs a few rows of memory, not the sheet. Texts are UTF-8
// and written inline in their cells (a shared table of texts would grow with the list).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace acp {

struct DateTime;
class PipelinedDeflate;

// What one worksheet holds at most.
inline constexpr long kSheetRows = 1048576;
inline constexpr long kSheetColumns = 16384;
// The most bytes of XML the sheet may take: the archive has no zip64 records, which not every
// spreadsheet program reads, so no part may reach 4 GiB; a sheet that would is refused.
inline constexpr std::uint64_t kSheetBytes = 0xFFFFFFFFull - (1ull << 20);
// Digits a spreadsheet keeps of a number; a longer one would be rounded.
inline constexpr int kSpreadsheetDigits = 15;

// The number a spreadsheet keeps a date-time as: days since its calendar's start, 1900-01-01 being
// day 1 and the calendar's phantom 1900-02-29 day 60; nullopt before 1900, which it cannot hold.
std::optional<double> spreadsheetSerial(const DateTime& when);

class XlsxWriter {
  public:
    // Opens `path` for writing, its sheet named `sheet` (UTF-8, what the rows are: the report's
    // title; made a name spreadsheet programs take); a failure shows in finish(). `sheetBytes`
    // bounds the sheet's XML.
    XlsxWriter(const std::string& path, std::string_view sheet, std::uint64_t sheetBytes = kSheetBytes);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // The style with this number format ("" for general) and weight, made on first use.
    int style(const std::string& numberFormat, bool bold);
    // Starts the sheet: the columns' widths in characters and how many top rows stay in view.
    void begin(const std::vector<int>& widths, int frozenRows);
    // Starts the next row; the cells of a row come in column order, columns counted from 0.
    void row();
    void number(int column, double value, int style);
    // A number written as its exact digits ("-1234.50"), as the file keeps them.
    void exactNumber(int column, std::string_view value, int style);
    void text(int column, std::string_view utf8, int style);
    // Ends the sheet, writes the other parts and closes the file: "" or what went wrong.
    std::string finish();
    // The sheet passed its bound: nothing more is written, and finish() fails.
    bool tooLarge() const { return tooLarge_; }

  private:
    void cellStart(int column, int style, const char* type);
    void flush();
    // Opens a part of the archive with `content`; `deflated`: its bytes come deflated already.
    void part(const char* name, std::string_view content, bool deflated = false);
    void refuseSheet();
    void check(int status);
    void close();

    void* zip_ = nullptr;
    std::string error_;
    std::string sheet_;
    std::string buffer_;  // the sheet's XML not yet handed to the archive
    std::unique_ptr<PipelinedDeflate> sheetXml_;
    std::map<std::pair<std::string, bool>, int> styleIndex_;
    std::vector<std::pair<std::string, bool>> styles_;
    long row_ = 0;
    bool begun_ = false;
    std::uint64_t sheetLimit_;
    std::uint64_t sheetBytes_ = 0;
    bool tooLarge_ = false;
};

}  // namespace acp
