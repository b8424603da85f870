#include "host/services/grid_export.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/datetime.h"
#include "host/runtime/decimal.h"
#include "host/runtime/text.h"
#include "host/services/xlsx_writer.h"

namespace acp {

namespace {

enum class LineKind { Header, Row, Footer, Summary };

// What a line walk covers: the screen shows every column and the counter line; a file gets the
// shown columns only and no counter line, which describes the screen, not the data.
enum class Lines { AsDisplayed, ForFile };

constexpr long kProgressEvery = 2000;  // rows between two reports of an export's progress

// Calls `line` for every line of the grid, texts in UTF-8, with the grid columns it covers; false
// when `progress` stopped it.
template <typename F>
bool forEachLine(const GridModel& grid, Lines which, F line, const ExportProgress& progress = {}) {
    std::vector<int> columns;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (which == Lines::AsDisplayed || !grid.hidden(c)) columns.push_back(c);
    std::vector<std::string> cells(columns.size());
    // Most cells are ASCII (amounts, dates, codes): they keep their bytes, unconverted and uncopied.
    auto inUtf8 = [](std::string gbkText) {
        const bool ascii = std::all_of(gbkText.begin(), gbkText.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        return ascii ? gbkText : utf8(gbkText);
    };
    auto emit = [&](LineKind kind, auto text) {
        for (std::size_t i = 0; i < columns.size(); ++i) cells[i] = inUtf8(text(columns[i]));
        line(kind, columns, cells);
    };
    emit(LineKind::Header, [&](int c) { return grid.header(c); });
    const long n = grid.rowCount();
    for (long r = 1; r <= n; ++r) {
        emit(LineKind::Row, [&](int c) { return grid.cell(r, c); });
        if (progress && (r % kProgressEvery == 0 || r == n) && !progress(r, n)) return false;
    }
    if (which == Lines::AsDisplayed && grid.hasFooter())
        emit(LineKind::Footer, [&](int c) { return grid.footer(c); });
    if (grid.hasSummary()) emit(LineKind::Summary, [&](int c) { return grid.summary(c); });
    return true;
}

// A displayed number ("1,234.50", "-7.00", "12.5%") as its exact value in plain digits ("1234.50",
// "-7.00", "0.125") and a spreadsheet format. The value never passes through a double.
struct Number {
    std::string value;
    std::string format;
    int digits;  // significant digits of the text, which a double holds exactly up to 15
};

// The digits of a displayed number, its sign and point kept ("-1234.50" of "-1,234.50"), into
// `digits`, and its value into `value` where asked; false when the text is no number.
bool numberDigits(std::string_view text, std::string& digits, bool& grouped, bool& percent,
                  std::optional<Decimal>* value = nullptr) {
    digits.clear();
    grouped = percent = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') {
            grouped = true;
        } else if (c == '%' && i + 1 == text.size()) {
            percent = true;
        } else if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && digits.empty())) {
            digits += c;
        } else {
            return false;
        }
    }
    if (!std::any_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    std::optional<Decimal> parsed = Decimal::parse(digits);
    if (!parsed) return false;
    if (value) *value = parsed;
    return true;
}

std::optional<Number> displayedNumber(const std::string& text) {
    std::string digits;
    bool grouped = false, percent = false;
    std::optional<Decimal> v;
    if (!numberDigits(text, digits, grouped, percent, &v)) return std::nullopt;
    const auto point = digits.find('.');
    const std::size_t places = point == std::string::npos ? 0 : digits.size() - point - 1;
    std::string format = grouped ? "#,##0" : "0";
    if (places > 0) format += "." + std::string(places, '0');
    if (percent) format += "%";
    std::string significant;
    for (char c : digits)
        if (c >= '0' && c <= '9') significant += c;
    significant.erase(significant.find_last_not_of('0') + 1);
    significant.erase(0, significant.find_first_not_of('0'));
    return Number{percent ? Decimal(v->units(), v->scale() + 2).toString() : v->toString(), format,
                  static_cast<int>(significant.size())};
}

// A cell the files carry as a number: an amount as a right-aligned column shows it, below the header.
std::optional<Number> cellNumber(const GridModel& grid, LineKind kind, int column, const std::string& text) {
    if (kind == LineKind::Header || grid.align(column) != Align::Right) return std::nullopt;
    return displayedNumber(text);
}

// Whether a text is a displayed number, with `digits` as the scratch space for its digits.
bool isDisplayedNumber(std::string_view text, std::string& digits) {
    bool grouped = false, percent = false;
    return numberDigits(text, digits, grouped, percent);
}

// A text cell a spreadsheet program would run as a formula gets a leading apostrophe, which
// makes it plain text there; numbers keep their sign. Quoted where it holds a separator, a quote or
// a line break.
void appendCsvField(std::string& out, std::string_view text, std::string& digits) {
    const bool formula = !text.empty() &&
                         std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos &&
                         !isDisplayedNumber(text, digits);
    const bool quoted = std::any_of(text.begin(), text.end(),
                                    [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (quoted) out += '"';
    if (formula) out += '\'';
    if (!quoted) {
        out += text;
        return;
    }
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// An amount as a spreadsheet program reads it: its digits without the thousands separators.
void appendCsvNumber(std::string& out, std::string_view text) {
    for (char c : text)
        if (c != ',') out += c;
}

using Kind = FileOutcome::Kind;

FileOutcome writeCsv(const GridModel& grid, const std::string& file, const ExportProgress& progress) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return refusedBySystem();
    constexpr std::size_t kFlushAt = 1 << 16;
    // The byte-order mark lets spreadsheet programs read the Chinese texts as UTF-8.
    std::string buffer = "\xEF\xBB\xBF", digits;
    buffer.reserve(kFlushAt + 4096);
    std::vector<bool> rightAligned;
    const bool whole = forEachLine(
        grid, Lines::ForFile,
        [&](LineKind kind, const std::vector<int>& columns, const std::vector<std::string>& cells) {
            if (rightAligned.empty())
                for (int c : columns) rightAligned.push_back(grid.align(c) == Align::Right);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (i) buffer += ',';
                // An amount as a right-aligned column shows it, below the header (as cellNumber says).
                if (kind != LineKind::Header && rightAligned[i] && isDisplayedNumber(cells[i], digits))
                    appendCsvNumber(buffer, cells[i]);
                else
                    appendCsvField(buffer, cells[i], digits);
            }
            buffer += "\r\n";
            if (buffer.size() >= kFlushAt) {
                out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                buffer.clear();
            }
        },
        progress);
    if (!whole) return {Kind::Cancelled, {}, {}};
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (!out) return refusedBySystem();
    errno = 0;
    out.close();
    return out ? FileOutcome{} : refusedBySystem();
}

// A date pattern of the views ("YYYY/MM/DD", "yyyy/mm/dd hh:mm") as a spreadsheet date format.
std::string dateFormat(const std::string& pattern) {
    std::string f = pattern.empty() ? "yyyy/mm/dd" : pattern;
    std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return std::tolower(c); });
    return f;
}

FileOutcome writeXlsx(const GridModel& grid, const std::string& file, const ExportProgress& progress,
                      const std::string& title, std::uint64_t sheetBytes) {
    long columnCount = 0;
    for (int c = 0; c < grid.columnCount(); ++c) columnCount += !grid.hidden(c);
    const long lines = 1 + grid.rowCount() + (grid.hasSummary() ? 1 : 0);
    if (lines > kSheetRows || columnCount > kSheetColumns)
        return {Kind::SheetTooLarge,
                {},
                Utf8("a worksheet holds at most " + std::to_string(kSheetRows) + " lines of " +
                     std::to_string(kSheetColumns) + " columns")};
    XlsxWriter book(file, title, sheetBytes);
    const int bold = book.style("", true);
    bool inexact = false;         // a number was written as text, which the note at the end says
    std::vector<int> dateStyles;  // by position, made when a column's first date comes
    std::vector<bool> dated;      // by position: whether the column's values may be dates
    // By position, the style of the column's last number, kept while its format stays the same.
    struct NumberStyle {
        std::string format;
        bool strong = false;
        int style = -1;
    };
    std::vector<NumberStyle> numberStyles;
    long row = 0;
    const bool whole = forEachLine(
        grid, Lines::ForFile,
        [&](LineKind kind, const std::vector<int>& columns, const std::vector<std::string>& cells) {
            if (kind == LineKind::Header) {
                std::vector<int> widths;
                for (int c : columns) widths.push_back(std::max(8, grid.width(c) + 2));
                book.begin(widths, 1);
                dateStyles.assign(columns.size(), -1);
                numberStyles.assign(columns.size(), {});
                for (int c : columns) dated.push_back(grid.mayHoldDates(c));
            }
            book.row();
            const bool strong = kind != LineKind::Row;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (cells[i].empty()) continue;
                const auto col = static_cast<int>(i);
                const int column = columns[i];
                const Value value = kind == LineKind::Row && dated[i] ? grid.value(row, column) : Value();
                std::optional<double> serial;
                if (value.isDateTime()) serial = spreadsheetSerial(value.dateTime());
                std::optional<Number> n;
                if (!serial) n = cellNumber(grid, kind, column, cells[i]);
                if (serial) {
                    if (dateStyles[i] < 0)
                        dateStyles[i] = book.style(dateFormat(grid.pattern(column)), false);
                    book.number(col, *serial, dateStyles[i]);
                } else if (n && n->digits > kSpreadsheetDigits) {
                    // As the list shows it: a spreadsheet's number would round it.
                    book.text(col, cells[i], strong ? bold : 0);
                    inexact = true;
                } else if (n) {
                    NumberStyle& last = numberStyles[i];
                    if (last.style < 0 || last.strong != strong || last.format != n->format)
                        last = {n->format, strong, book.style(n->format, strong)};
                    book.exactNumber(col, n->value, last.style);
                } else {
                    book.text(col, cells[i], strong ? bold : 0);
                }
            }
            ++row;
        },
        [&](long done, long total) { return !book.tooLarge() && (!progress || progress(done, total)); });
    if (!whole && !book.tooLarge()) return {Kind::Cancelled, {}, {}};
    if (inexact && row < kSheetRows) {
        book.row();
        book.text(0,
                  "注：超过 " + std::to_string(kSpreadsheetDigits) +
                      " 位有效数字的数值按列表所示写为文本，以免电子表格将其舍入。",
                  0);
    }
    const std::string error = book.finish();
    if (book.tooLarge()) return {Kind::BookTooLarge, {}, Utf8(error)};
    return error.empty() ? FileOutcome{} : FileOutcome{Kind::CannotWrite, {}, Utf8(error)};
}

}  // namespace

std::string fileEnding(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

Table displayedTable(const DataView& view) {
    Table table;
    forEachLine(view.grid(), Lines::AsDisplayed,
                [&](LineKind, const std::vector<int>&, const std::vector<std::string>& cells) {
                    table.push_back(cells);
                });
    return table;
}

FileOutcome exportGrid(const DataView& view, const std::string& path, const ExportProgress& progress,
                       const std::string& title, std::uint64_t sheetBytes) {
    const std::string ext = fileEnding(path);
    if (ext != ".csv" && ext != ".xlsx") return {Kind::WrongEnding, path, {}};
    return writeWhole(path, [&](const std::string& temp) {
        return ext == ".csv" ? writeCsv(view.grid(), temp, progress)
                             : writeXlsx(view.grid(), temp, progress, title, sheetBytes);
    });
}

std::string exportFileName(const std::string& subject, const DateTime& day, const std::string& ending) {
    std::string name;
    for (unsigned char c : trim(subject))
        name +=
            c < 0x20 || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos
                ? '_'
                : static_cast<char>(c);
    if (name.empty() || name.front() == '.') name = "导出" + name;
    char date[16];
    std::snprintf(date, sizeof date, "_%04d-%02d-%02d", day.year, day.month, day.day);
    return name + date + ending;
}

}  // namespace acp
