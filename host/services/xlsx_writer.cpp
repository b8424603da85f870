/*
 * Builds a workbook as a zip archive whose sheet is streamed while its styles are only collected.
 * The caller runs begin() once, then row() before that row's cells, and finish() last; style() may
 * be called at any point before finish(). Cell XML gathers in buffer_, which row() passes through
 * flush() to the deflater, whose callback writes into the open archive entry. The first failure
 * stays in error_, stops further output and is what finish() returns. The small parts come after
 * the sheet, since the archive takes one open entry at a time.
 */
#include "host/services/xlsx_writer.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include "host/runtime/calendar.h"
#include "host/runtime/datetime.h"
#include "host/services/pipelined_deflate.h"

namespace acp {

namespace {

constexpr std::size_t kFlushAt = 1 << 16;  // bytes of sheet XML held before they go to be deflated

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The workbook part, around its sheet's name; then the parts that are the same in every workbook of
// one sheet.
constexpr const char* kWorkbookHead =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<bookViews><workbookView/></bookViews><sheets><sheet name=")";
constexpr const char* kWorkbookTail = R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)";
constexpr const char* kWorkbookRelations =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
    R"(Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" )"
    R"(Target="styles.xml"/></Relationships>)";
constexpr const char* kPackageRelations =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="xl/workbook.xml"/></Relationships>)";
constexpr const char* kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)";

template <typename T>
void appendNumber(std::string& out, T value) {
    // 32 characters hold any 64-bit integer and the shortest form of any double, so the error code
    // is not looked at. to_chars ignores the locale: the decimal mark is a point everywhere, as
    // the sheet's XML needs.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// "A", "Z", "AA", ... for columns counted from 0.
void appendColumn(std::string& out, int column) {
    char letters[4];
    int n = 0;
    // The letters are a base-26 number without a zero, hence the c - 1. Column 27 starts as c =
    // 28: 27 % 26 gives B, 27 / 26 leaves 1, which gives A; read backwards that is AB.
    for (int c = column + 1; c > 0; c = (c - 1) / 26) letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0) out += letters[--n];
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "_x000D_" and its like stand for characters in a workbook's texts, so an underscore that starts
// such a sequence in the text itself is written as one.
bool startsEscape(std::string_view s, std::size_t at) {
    // The length is tested first so that the indexes stay inside `s`. The caller has already seen
    // the underscore at `at`; _x0041_ matches, _x41_ does not.
    return at + 7 <= s.size() && s[at + 1] == 'x' && isHex(s[at + 2]) && isHex(s[at + 3]) &&
           isHex(s[at + 4]) && isHex(s[at + 5]) && s[at + 6] == '_';
}

// A text as XML element content: the markup characters as entities, the control characters XML
// cannot hold (and the carriage return, which XML readers would turn into a line feed) as the
// workbook's "_xHHHH_" sequences. Tabs and line feeds stay.
void appendEscaped(std::string& out, std::string_view s) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Only the underscore needs a look above '>'. As `c` is unsigned, the bytes of multi-byte
        // UTF-8 characters are 0x80 or more and pass here untouched.
        if (c > '>' && c != '_') continue;
        const char* entity = nullptr;
        char code[8];
        if (c == '&') {
            entity = "&amp;";
        } else if (c == '<') {
            entity = "&lt;";
        } else if (c == '>') {
            entity = "&gt;";
        } else if ((c < 0x20 && c != '\t' && c != '\n') || (c == '_' && startsEscape(s, i))) {
            // Only control characters below 0x20 and the underscore come here, so the first two
            // hex digits are 00. A carriage return becomes _x000D_, and the text _x0041_ becomes
            // _x005F_x0041_, which reads back as typed.
            static constexpr char hex[] = "0123456789ABCDEF";
            std::memcpy(code, "_x00", 4);
            code[4] = hex[c >> 4];
            code[5] = hex[c & 15];
            code[6] = '_';
            code[7] = '\0';
            entity = code;
        } else {
            continue;
        }
        out.append(s.data() + run, i - run);
        out += entity;
        run = i + 1;
    }
    out.append(s.data() + run, s.size() - run);
}

void appendAttribute(std::string& out, std::string_view s) {
    for (char c : s) {
        if (c == '"')
            out += "&quot;";
        else
            appendEscaped(out, std::string_view(&c, 1));
    }
}

// A sheet's name as spreadsheet programs take it: at most 31 characters, none of : \ / ? * [ ],
// not starting or ending with an apostrophe, never empty.
std::string sheetName(std::string_view utf8) {
    std::string name;
    int characters = 0;
    for (std::size_t i = 0; i < utf8.size() && characters < 31;) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length of the character, so the limit counts characters, not
        // bytes, and the cut falls between two of them. A stray continuation byte counts as one
        // character.
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC0 ? 2
                                                  : 1;
        const std::string_view c = utf8.substr(i, length);
        name += c.size() == 1 && std::string_view(":\\/?*[]").find(c[0]) != std::string_view::npos ? "_" : c;
        ++characters;
        i += length;
    }
    while (!name.empty() && name.front() == '\'') name.erase(0, 1);
    while (!name.empty() && name.back() == '\'') name.pop_back();
    // Tested after the apostrophes are gone, so a name made only of them also takes the fallback.
    const bool blank = name.find_first_not_of(' ') == std::string::npos;
    return blank ? std::string("报表") : name;
}

// The width a spreadsheet stores for a column `chars` characters wide, with its cell padding.
double storedWidth(int chars) {
    // The width is cut down to a whole 1/256: for 10 characters 75 / 7 * 256 is 2742.86, so 2742 /
    // 256 = 10.7109375 is stored.
    return std::floor((chars * 7.0 + 5) / 7 * 256) / 256;
}

// errno means something only for ZIP_ERRNO and only until a later call changes it, so the status
// has to be turned into text at once.
std::string zipError(int status) {
    if (status == ZIP_ERRNO && errno != 0) return std::strerror(errno);
    return "the archive could not be written (zip error " + std::to_string(status) + ")";
}

}  // namespace

std::optional<double> spreadsheetSerial(const DateTime& when) {
    if (when.year < 1900 || when.year > 9999) return std::nullopt;
    // Counting from 1899-12-30 gives 61 for 1900-03-01, which allows for the phantom day. Earlier
    // dates come out one too high: 1900-01-01 gives 2 and is lowered to 1.
    long day = daysBetween(DateTime{1899, 12, 30}, when);
    if (day < 61) --day;  // before the phantom 1900-02-29
    return static_cast<double>(day) + (when.hour * 3600 + when.minute * 60 + when.second) / 86400.0;
}

XlsxWriter::XlsxWriter(const std::string& path, std::string_view sheet, std::uint64_t sheetBytes)
    : sheet_(sheetName(sheet)), sheetLimit_(sheetBytes) {
    // Cleared first, or an old value could be reported as the reason the open failed.
    errno = 0;
    zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip_) error_ = errno ? std::strerror(errno) : "the file cannot be made";
    // Index 0 is the general, plain style: cellStart() leaves it out of the XML, so it must stay
    // the first entry.
    styles_.push_back({"", false});
    styleIndex_[styles_.back()] = 0;
}

XlsxWriter::~XlsxWriter() {
    close();
}

void XlsxWriter::close() {
    if (zip_) zipClose(zip_, nullptr);
    zip_ = nullptr;
}

void XlsxWriter::check(int status) {
    if (status != ZIP_OK && error_.empty()) error_ = zipError(status);
}

int XlsxWriter::style(const std::string& numberFormat, bool bold) {
    // The size is taken before the push, so it is the index a new entry will have. That index is
    // written into cells already sent off, so styles_ may only grow.
    auto [at, made] = styleIndex_.try_emplace({numberFormat, bold}, static_cast<int>(styles_.size()));
    if (made) styles_.push_back(at->first);
    return at->second;
}

// Leaves the entry open: the caller must close it before the next part. With `deflated` it is
// opened raw, so minizip stores the bytes untouched and needs their original size and CRC on
// closing.
void XlsxWriter::part(const char* name, std::string_view content, bool deflated) {
    if (!error_.empty()) return;
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date = {static_cast<uInt>(local.tm_sec),  static_cast<uInt>(local.tm_min),
                     static_cast<uInt>(local.tm_hour), static_cast<uInt>(local.tm_mday),
                     static_cast<uInt>(local.tm_mon),  static_cast<uInt>(local.tm_year + 1900)};
    // The fastest level: it packs XML nearly as small as the default at a fraction of its time.
    check(zipOpenNewFileInZip2_64(zip_, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_BEST_SPEED, deflated ? 1 : 0, 0));
    if (!content.empty())
        check(zipWriteInFileInZip(zip_, content.data(), static_cast<unsigned>(content.size())));
}

void XlsxWriter::refuseSheet() {
    tooLarge_ = true;
    error_ = "the worksheet passes the " + std::to_string(sheetLimit_) + " bytes a workbook's part may hold";
}

// The bound is tested before the bytes are handed over. After an error the buffer is still
// emptied, so a caller that goes on adding rows does not fill the memory.
void XlsxWriter::flush() {
    sheetBytes_ += buffer_.size();
    if (sheetBytes_ > sheetLimit_ && error_.empty()) refuseSheet();
    if (error_.empty()) sheetXml_->write(buffer_);
    buffer_.clear();
    // The size is looked at only between rows; the extra 4096 bytes leave room for the row that
    // passes the mark.
    buffer_.reserve(kFlushAt + 4096);
}

void XlsxWriter::begin(const std::vector<int>& widths, int frozenRows) {
    // The sheet's XML is deflated here, by a thread of its own, into a part the archive stores as it
    // is given.
    part("xl/worksheets/sheet1.xml", {}, true);
    // The callback holds `this` and writes to the entry just opened, so part() has to come first.
    // It returns false once an error is recorded.
    sheetXml_ = std::make_unique<PipelinedDeflate>(Z_BEST_SPEED, [this](std::string_view deflated) {
        check(zipWriteInFileInZip(zip_, deflated.data(), static_cast<unsigned>(deflated.size())));
        return error_.empty();
    });
    begun_ = true;
    buffer_.reserve(kFlushAt + 4096);
    buffer_ = kHead;
    buffer_ += "<worksheet xmlns=\"";
    buffer_ += kMain;
    buffer_ += "\" xmlns:r=\"";
    buffer_ += kRelations;
    buffer_ += "\"><sheetViews><sheetView workbookViewId=\"0\">";
    if (frozenRows > 0) {
        buffer_ += "<pane ySplit=\"";
        appendNumber(buffer_, frozenRows);
        buffer_ += "\" topLeftCell=\"A";
        appendNumber(buffer_, frozenRows + 1);
        buffer_ += "\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\"/>";
    }
    buffer_ += "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    // The schema wants at least one column inside this element and its place before the rows;
    // columns count from 1 here.
    if (!widths.empty()) {
        buffer_ += "<cols>";
        for (std::size_t i = 0; i < widths.size(); ++i) {
            buffer_ += "<col min=\"";
            appendNumber(buffer_, i + 1);
            buffer_ += "\" max=\"";
            appendNumber(buffer_, i + 1);
            buffer_ += "\" width=\"";
            appendNumber(buffer_, storedWidth(widths[i]));
            buffer_ += "\" customWidth=\"1\"/>";
        }
        buffer_ += "</cols>";
    }
    buffer_ += "<sheetData>";
}

void XlsxWriter::row() {
    if (row_ > 0) buffer_ += "</row>";
    if (buffer_.size() >= kFlushAt) flush();
    buffer_ += "<row r=\"";
    appendNumber(buffer_, ++row_);
    buffer_ += "\">";
}

void XlsxWriter::cellStart(int column, int style, const char* type) {
    buffer_ += "<c r=\"";
    appendColumn(buffer_, column);
    appendNumber(buffer_, row_);
    buffer_ += '"';
    if (style != 0) {
        buffer_ += " s=\"";
        appendNumber(buffer_, style);
        buffer_ += '"';
    }
    buffer_ += type;
}

void XlsxWriter::number(int column, double value, int style) {
    cellStart(column, style, "><v>");
    appendNumber(buffer_, value);
    buffer_ += "</v></c>";
}

void XlsxWriter::exactNumber(int column, std::string_view value, int style) {
    cellStart(column, style, "><v>");
    // Goes in unescaped and unparsed, so the digits stay exactly as given; it must be a plain
    // number.
    buffer_ += value;
    buffer_ += "</v></c>";
}

void XlsxWriter::text(int column, std::string_view utf8, int style) {
    cellStart(column, style, " t=\"inlineStr\"><is>");
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Without this a reader drops the spaces a text begins or ends with.
    const bool keep = !utf8.empty() && (blank(utf8.front()) || blank(utf8.back()));
    buffer_ += keep ? "<t xml:space=\"preserve\">" : "<t>";
    appendEscaped(buffer_, utf8);
    buffer_ += "</t></is></c>";
}

std::string XlsxWriter::finish() {
    // A workbook without begin() still gets an empty sheet, which the relations point to.
    if (!begun_) begin({}, 0);
    buffer_ += row_ > 0 ? "</row></sheetData></worksheet>" : "</sheetData></worksheet>";
    // The last stretch goes straight to the deflater's finish(), not through flush(), so it is
    // counted and tested here.
    sheetBytes_ += buffer_.size();
    if (sheetBytes_ > sheetLimit_ && error_.empty()) refuseSheet();
    // error_ is tested again after the call because the callback may have recorded a more exact
    // reason.
    if (error_.empty() && !sheetXml_->finish(buffer_) && error_.empty())
        error_ = "the worksheet could not be deflated";
    if (error_.empty()) check(zipCloseFileInZipRaw64(zip_, sheetXml_->size(), sheetXml_->crc()));

    std::string styles = kHead;
    styles += "<styleSheet xmlns=\"";
    styles += kMain;
    styles += "\">";
    std::string formats;
    std::map<std::string, int> formatId;
    int formatCount = 0;
    for (const auto& [format, bold] : styles_) {
        // Bold and plain styles of one format share its number; the empty format keeps the
        // built-in 0. With 0.00 plain, 0.00 bold and yyyy/mm/dd the numbers are 164, 164 and 165.
        if (format.empty() || formatId.count(format)) continue;
        formatId[format] = 164 + formatCount++;  // the first number a workbook's own formats may take
        formats += "<numFmt numFmtId=\"";
        appendNumber(formats, formatId[format]);
        formats += "\" formatCode=\"";
        appendAttribute(formats, format);
        formats += "\"/>";
    }
    if (formatCount > 0) {
        styles += "<numFmts count=\"";
        appendNumber(styles, formatCount);
        styles += "\">" + formats + "</numFmts>";
    }
    // Starts after the opening tag, so that the bold font can put its element in front. Font 0 is
    // plain and font 1 bold, as fontId below expects.
    const std::string font = "<sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>";
    styles += "<fonts count=\"2\"><font>" + font + "<font><b/>" + font + "</fonts>";
    styles +=
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"";
    appendNumber(styles, styles_.size());
    styles += "\">";
    // Written in the order of styles_, because a cell names its style by position in this list.
    for (const auto& [format, bold] : styles_) {
        styles += "<xf numFmtId=\"";
        appendNumber(styles, format.empty() ? 0 : formatId[format]);
        styles += bold ? "\" fontId=\"1\"" : "\" fontId=\"0\"";
        styles += " fillId=\"0\" borderId=\"0\" xfId=\"0\"";
        if (!format.empty()) styles += " applyNumberFormat=\"1\"";
        if (bold) styles += " applyFont=\"1\"";
        styles += "/>";
    }
    styles +=
        "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
        "</cellStyles></styleSheet>";

    std::string workbook = kWorkbookHead;
    appendAttribute(workbook, sheet_);
    workbook += kWorkbookTail;
    for (const auto& [name, content] : {std::pair<const char*, std::string_view>{"xl/styles.xml", styles},
                                        {"xl/workbook.xml", workbook},
                                        {"xl/_rels/workbook.xml.rels", kWorkbookRelations},
                                        {"_rels/.rels", kPackageRelations},
                                        {"[Content_Types].xml", kContentTypes}}) {
        part(name, content);
        if (error_.empty()) check(zipCloseFileInZip(zip_));
    }
    if (zip_) {
        // zipClose writes the archive's directory, so a failure here still spoils the file. It
        // runs after an earlier error too, to release the handle.
        const int status = zipClose(zip_, nullptr);
        zip_ = nullptr;
        if (status != ZIP_OK && error_.empty()) error_ = zipError(status);
    }
    return error_;
}

}  // namespace acp
