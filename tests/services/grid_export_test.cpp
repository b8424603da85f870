// Files made from a grid: what a spreadsheet program reads back (numbers, texts, the columns and
// lines a file carries), and that a file is written only where the user said, whole or not at all.
#include "host/services/grid_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/runtime/dataview/builders.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/datetime.h"
#include "host/runtime/text.h"
#include "host/services/xlsx_writer.h"
#include "tests/support/private_device.h"
#include "tests/support/xlsx_cells.h"

namespace acp {
namespace {

namespace fs = std::filesystem;
using namespace viewdef;

// Builds the view that the fixture's tests export. The visible detail items fix the file's
// columns: five of the six are shown, so code, name, amt, rate and when become A to E, and the
// hidden secret takes no column. A change to this order or to a format shifts the cell addresses
// and texts expected below.
ViewDef exportView() {
    ViewDef d;
    d.name = "d_export";
    d.columns = {text("code", 8), text("name", 40),  money("amt"),
                 number("rate"),  text("secret", 4), date("when")};
    d.detail = {item("代码", "code"),
                item("名称", "name"),
                item("金额", "amt", Align::Right, "#,##0.00"),
                item("比率", "rate", Align::Right, "0.00%"),
                hiddenItem("内部", "secret"),
                item("日期", "when", Align::Left, "YYYY/MM/DD")};
    // The counter sits in the footer band and the total in the summary band. The tests expect only
    // the summary to reach a file, so this item is here to be left out.
    d.footer = {compute("counter", "'记录数' + currentrow() + '/' + rowcount()", "name")};
    // The last column argument decides where each summary item lands in the file: the label under
    // code, in column A, and the sum under amt, in column C.
    d.summary = {label("total_t", "合计", "code"),
                 compute("total", "sum(amt for all)", "amt", Align::Right, "#,##0.00")};
    return d;
}

// One row of input. The texts are UTF-8 and fill turns them into GBK for the view. The amount is a
// text so that it is parsed as a decimal and never passes through a double.
struct Row {
    const char* code;
    const char* name;
    const char* amount;
    double rate;
};

class GridExport : public ::testing::Test {
  protected:
    // The definition must be in the catalog before setDataObject can find it by name. The folder
    // carries the process id, so test processes running side by side do not share it, and it is
    // emptied first in case an earlier run left one with the same id.
    void SetUp() override {
        ASSERT_EQ(catalog.add(exportView()), "");
        ASSERT_TRUE(view.setDataObject("d_export"));
        dir = fs::temp_directory_path() / ("acp_grid_export_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Adds the rows in the order given, since insertRow(0) appends and returns the new row's
    // number, counted from 1. The date is derived from that number: row 1 gets 30 - 1 = 29 June,
    // row 2 gets 28 June. More than 29 rows would run out of valid days.
    void fill(std::initializer_list<Row> rows) {
        for (const Row& r : rows) {
            const long row = view.insertRow(0);
            view.setItem(row, "code", Value(gbk(r.code)));
            view.setItem(row, "name", Value(gbk(r.name)));
            view.setItem(row, "amt", Value(Decimal::parse(r.amount).value()));
            view.setItem(row, "rate", Value(r.rate));
            view.setItem(row, "secret", Value(std::string("x")));
            view.setItem(row, "when", Value(DateTime{2026, 6, 30 - static_cast<int>(row), 0, 0, 0}));
        }
    }
    // Returns an AssertionResult instead of a bool so that a failed export prints the message the
    // user would have seen.
    static ::testing::AssertionResult written(const FileOutcome& outcome) {
        if (outcome.written()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << utf8(fileMessage(outcome));
    }
    // Binary mode keeps the byte order mark and the CRLF line ends as they are in the file. A file
    // that cannot be opened reads as an empty string, so a comparison with real content still
    // fails.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Declared before view, which is constructed from it, and therefore also destroyed after it.
    Catalog catalog;
    DataView view{catalog};
    fs::path dir;
};

TEST_F(GridExport, CsvCarriesPlainAmountsShownColumnsTotalsAndNoCounterLine) {
    // The first name holds both a quote and a comma, so its field must be quoted and its quotes
    // doubled. The second row is negative to show the sign in an amount, in a percent and in the
    // total: 1234.50 - 7 = 1227.50.
    fill({{"A001", "上海\"华信\", 电子", "1234.50", 0.125}, {"B002", "北京", "-7", -0.5}});
    const fs::path csv = dir / "list.csv";
    ASSERT_TRUE(written(exportGrid(view, csv.string())));
    // The whole file is compared byte for byte. The amounts keep the two decimals of their format
    // but lose its thousands separator, so 1234.50 does not become a field with a comma in it. The
    // rate 0.125 is written as shown, 12.50%. The totals line keeps its empty fields, so it has
    // five like the others.
    EXPECT_EQ(read(csv),
              "\xEF\xBB\xBF"
              "代码,名称,金额,比率,日期\r\n"
              "A001,\"上海\"\"华信\"\", 电子\",1234.50,12.50%,2026/06/29\r\n"
              "B002,北京,-7.00,-50.00%,2026/06/28\r\n"
              "合计,,1227.50,,\r\n");
}

// A number a spreadsheet would round goes as the text the list shows, with a note at the end; one of
// fifteen digits stays a number, exactly.
TEST_F(GridExport, XlsxAmountsPastFifteenDigitsStayExactAsText) {
    fill({{"A001", "上海", "1234567890123.45", 0}, {"B002", "北京", "12345678901234567.89", 0}});
    const fs::path xlsx = dir / "list.xlsx";
    ASSERT_TRUE(written(exportGrid(view, xlsx.string())));
    const auto cells = test_support::xlsxCells(xlsx.string());
    ASSERT_FALSE(cells.empty());
    EXPECT_TRUE(cells.at("C2").number);
    EXPECT_EQ(cells.at("C2").value, "1234567890123.45");
    EXPECT_FALSE(cells.at("C3").number);
    EXPECT_EQ(cells.at("C3").value, "12,345,678,901,234,567.89");
    EXPECT_FALSE(cells.at("C4").number) << "the total too";
    EXPECT_EQ(cells.at("C4").value, "12,346,913,469,124,691.34");
    ASSERT_TRUE(cells.count("A5"));
    EXPECT_EQ(cells.at("A5").value.rfind("注：超过 15 位有效数字的数值", 0), 0) << cells.at("A5").value;
}

// A sheet past what a workbook's part may hold is refused with CSV as the way out, not written as a
// broken archive (a small bound stands for the 4 GiB).
TEST_F(GridExport, AnXlsxSheetPastItsBoundIsRefusedAndGoesToCsv) {
    for (int i = 0; i < 200; ++i) fill({{"A001", "上海华信电子有限公司", "1.00", 0}});
    const fs::path xlsx = dir / "list.xlsx";
    const FileOutcome outcome = exportGrid(view, xlsx.string(), {}, {}, 4096);
    EXPECT_EQ(outcome.kind, FileOutcome::Kind::BookTooLarge);
    EXPECT_NE(utf8(fileMessage(outcome)).str().find("请改为导出 CSV 文件"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir)) << "nothing is written";
    ASSERT_TRUE(written(exportGrid(view, xlsx.string(), {}, {}, 1 << 20)));
    EXPECT_EQ(test_support::xlsxCells(xlsx.string()).at("A201").value, "A001");
}

// A sheet of many pieces, deflated side by side, reads back cell for cell, its archive's check sums
// right.
TEST_F(GridExport, AnXlsxSheetOfManyPiecesReadsBackCellForCell) {
    const fs::path path = dir / "pieces.xlsx";
    XlsxWriter book(path.string(), "pieces");
    book.begin({12, 16}, 1);
    const long rows = 40000;  // some 3 MB of XML
    for (long r = 1; r <= rows; ++r) {
        book.row();
        book.text(0, "供应商" + std::to_string(r % 997), 0);
        book.exactNumber(1, std::to_string(r * 37) + ".25", 0);
    }
    ASSERT_EQ(book.finish(), "");
    const auto cells = test_support::xlsxCells(path.string());
    ASSERT_EQ(cells.size(), 2u * rows);
    for (long r = 1; r <= rows; ++r) {
        const std::string n = std::to_string(r);
        ASSERT_EQ(cells.at("A" + n).value, "供应商" + std::to_string(r % 997)) << r;
        ASSERT_EQ(cells.at("B" + n).value, std::to_string(r * 37) + ".25") << r;
    }
}

TEST_F(GridExport, CsvTextsThatWouldRunAsFormulasArePlainText) {
    // One text for each leading character that is covered: =, +, @, -, tab and carriage return.
    // Each is expected back with an apostrophe in front, which makes a spreadsheet take it as
    // text. Real negative amounts get none, as the -7.00 of the test above shows.
    fill({{"=1+2", "+cmd|' /C calc'!A0", "0", 0}, {"@SUM(A1)", "-2+3", "0", 0}, {"\tx", "\rname", "0", 0}});
    const fs::path csv = dir / "list.csv";
    ASSERT_TRUE(written(exportGrid(view, csv.string())));
    const std::string text = read(csv);
    // The expected pieces stop after the rate, so the dates play no part here. The name with the
    // carriage return is also quoted, because a bare one would break the line.
    for (const char* line : {"'=1+2,'+cmd|' /C calc'!A0,0.00,0.00%,", "'@SUM(A1),'-2+3,0.00,0.00%,",
                             "'\tx,\"'\rname\",0.00,0.00%,"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST_F(GridExport, XlsxCellsAreNumbersAndTextsAsTheGridShowsThem) {
    fill({{"A001", "上海<华信>&电子", "1234.50", 0.125}, {"B002", "北京", "-7", -0.5}});
    const fs::path xlsx = dir / "list.xlsx";
    ASSERT_TRUE(written(exportGrid(view, xlsx.string())));
    const auto cells = test_support::xlsxCells(xlsx.string());
    // The lookups below need their cells to exist, so the test stops here when the workbook gives
    // none.
    ASSERT_FALSE(cells.empty()) << "the workbook cannot be read back";
    EXPECT_EQ(cells.at("A1").value, "代码");
    EXPECT_EQ(cells.at("D1").value, "比率");
    EXPECT_EQ(cells.at("E1").value, "日期") << "a hidden column stays out";
    EXPECT_EQ(cells.at("B2").value, "上海<华信>&电子");
    EXPECT_FALSE(cells.at("B2").number);
    EXPECT_TRUE(cells.at("C2").number);
    // Parsed before comparing, because the sheet may write the same number as 1234.5 or 1234.50;
    // how it looks is the format's business, checked next.
    EXPECT_EQ(std::stod(cells.at("C2").value), 1234.5);
    // A cell holds only a style number. xlsxFormat looks it up in the workbook and gives the
    // number format behind it.
    EXPECT_EQ(test_support::xlsxFormat(xlsx.string(), cells.at("C2").style), "#,##0.00");
    EXPECT_EQ(std::stod(cells.at("D2").value), 0.125) << "a percent is its fraction, shown as a percent";
    EXPECT_EQ(test_support::xlsxFormat(xlsx.string(), cells.at("D2").style), "0.00%");
    // 2026-06-29 is day 46202 of the spreadsheet calendar.
    EXPECT_TRUE(cells.at("E2").number);
    EXPECT_EQ(std::stod(cells.at("E2").value), 46202);
    // The view's YYYY/MM/DD has to arrive in the lower-case form that spreadsheet formats use.
    EXPECT_EQ(test_support::xlsxFormat(xlsx.string(), cells.at("E2").style), "yyyy/mm/dd");
    EXPECT_EQ(std::stod(cells.at("C3").value), -7);
    EXPECT_EQ(std::stod(cells.at("D3").value), -0.5);
    // Row 1 is the header and rows 2 and 3 are the data, which puts the totals in row 4.
    EXPECT_EQ(cells.at("A4").value, "合计") << "the totals line follows the rows; the counter line stays out";
    EXPECT_EQ(std::stod(cells.at("C4").value), 1227.5);
    EXPECT_FALSE(cells.count("A5"));
    // The header and the totals are bold, the rows not; the header stays in view; the columns are
    // as wide as the grid's.
    EXPECT_TRUE(test_support::xlsxBold(xlsx.string(), cells.at("A1").style));
    EXPECT_TRUE(test_support::xlsxBold(xlsx.string(), cells.at("C4").style));
    EXPECT_EQ(test_support::xlsxFormat(xlsx.string(), cells.at("C4").style), "#,##0.00");
    EXPECT_FALSE(test_support::xlsxBold(xlsx.string(), cells.at("A2").style));
    const std::string sheet = test_support::xlsxPart(xlsx.string(), "xl/worksheets/sheet1.xml").value_or("");
    // One row is frozen, and the part that scrolls starts at A2, directly under the header.
    EXPECT_NE(sheet.find(R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"),
              std::string::npos);
    // The expected width is the 40 characters of the column plus a margin of 2.7109375.
    EXPECT_NE(sheet.find(R"(<col min="2" max="2" width="42.7109375" customWidth="1"/>)"), std::string::npos)
        << "the name column, 40 characters and its margin";
    // A reader goes from the package relationships to the workbook and from the workbook's own
    // relationships to the sheet, with the content types naming what each part is. Without one of
    // them a spreadsheet program may refuse the file.
    for (const char* part :
         {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels"})
        EXPECT_TRUE(test_support::xlsxPart(xlsx.string(), part)) << part;
}

// The sheet is named after the report, as a spreadsheet program takes a sheet's name.
TEST_F(GridExport, XlsxSheetIsNamedAfterTheReport) {
    fill({{"A001", "北京", "1", 0}});
    const struct {
        std::string title, sheet;
    } cases[] = {
        {"应付单据查询", "应付单据查询"},
        {"应付单据查询 — 000002 2026/03", "应付单据查询 — 000002 2026_03"},
        {"a:b\\c?d*e[f]", "a_b_c_d_e_f_"},
        {"'引号'", "引号"},
        {"R&D <\"q\">", "R&amp;D &lt;&quot;q&quot;&gt;"},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三",
         "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"},
        {"", "报表"},
        {"   ", "报表"},
    };
    for (const auto& c : cases) {
        const fs::path xlsx = dir / "named.xlsx";
        ASSERT_TRUE(written(exportGrid(view, xlsx.string(), {}, c.title)));
        const std::string book = test_support::xlsxPart(xlsx.string(), "xl/workbook.xml").value_or("");
        EXPECT_NE(book.find("<sheet name=\"" + c.sheet + "\" sheetId=\"1\""), std::string::npos)
            << c.title << " in " << book;
    }
}

// Amounts leave as the digits shown, never through a double: a total around 5e16 keeps its cents, a
// workbook's number is the stored digits, and a total that cannot be held is an overflow, never a
// figure.
TEST_F(GridExport, AmountsLeaveWithEveryDigitAndAnOverflowAsSuch) {
    fill({{"A001", "甲", "25000000000000162.35", 0},
          {"B002", "乙", "25000000000000162.35", 0},
          {"C003", "丙", "1234.56", 0}});
    const fs::path csv = dir / "big.csv", xlsx = dir / "big.xlsx";
    ASSERT_TRUE(written(exportGrid(view, csv.string())));
    EXPECT_NE(read(csv).find("合计,,50000000000001559.26,"), std::string::npos) << read(csv);
    ASSERT_TRUE(written(exportGrid(view, xlsx.string())));
    const auto cells = test_support::xlsxCells(xlsx.string());
    ASSERT_FALSE(cells.empty());
    EXPECT_TRUE(cells.at("C4").number);
    EXPECT_EQ(cells.at("C4").value, "1234.56") << "the stored digits, not a double's";
    view.setItem(3, "amt", Value(Decimal(INT64_MAX, 2)));
    ASSERT_TRUE(written(exportGrid(view, csv.string())));
    EXPECT_NE(read(csv).find("合计,,溢出,"), std::string::npos) << read(csv);
}

TEST_F(GridExport, XlsxTextsArriveAsTheyAreWhateverCharactersTheyHold) {
    // Each text is hard to carry in XML for its own reason: control characters, line ends and a
    // tab, a look-alike of the workbook escape, blanks at both ends, and markup characters.
    const char* texts[] = {"a\x01b\x1F", "line\r\nnext\tcell", "_x0041_ stays", "  spaced  ", "R&D <\"q\">"};
    fill({{texts[0], texts[1], "0", 0}, {texts[2], texts[3], "0", 0}, {texts[4], "x", "0", 0}});
    const fs::path xlsx = dir / "texts.xlsx";
    ASSERT_TRUE(written(exportGrid(view, xlsx.string())));
    const auto cells = test_support::xlsxCells(xlsx.string());
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.at("A2").value, texts[0]);
    EXPECT_EQ(cells.at("B2").value, texts[1]);
    // In a workbook _x0041_ stands for the character 0x41, so written unchanged it would come back
    // as "A stays". The writer has to escape the text itself for it to survive.
    EXPECT_EQ(cells.at("A3").value, texts[2]) << "a text that looks like an escape is not read as one";
    EXPECT_EQ(cells.at("B3").value, texts[3]);
    EXPECT_EQ(cells.at("A4").value, texts[4]);
    // XML 1.0 holds no control character but tab and line feed, and a reader turns a carriage
    // return into a line feed.
    const std::string sheet = test_support::xlsxPart(xlsx.string(), "xl/worksheets/sheet1.xml").value_or("");
    // The unsigned type matters: as signed chars the bytes of Chinese UTF-8 text would be negative
    // and fail the comparison with 0x20.
    for (unsigned char c : sheet) EXPECT_TRUE(c >= 0x20 || c == '\t' || c == '\n') << int(c);
    // Without the preserve mark a reader may drop the blanks at the ends. This search also fails
    // if the sheet part was missing, when the loop above has nothing to check.
    EXPECT_NE(sheet.find(R"(<t xml:space="preserve">  spaced  </t>)"), std::string::npos);
}

// No fill here: the header is row 1 and the totals move up to row 2, directly beneath it.
TEST_F(GridExport, AnEmptyListIsAWorkbookOfItsHeaderAndTotals) {
    const fs::path xlsx = dir / "empty.xlsx";
    ASSERT_TRUE(written(exportGrid(view, xlsx.string())));
    const auto cells = test_support::xlsxCells(xlsx.string());
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.at("B1").value, "名称");
    EXPECT_EQ(cells.at("A2").value, "合计");
    // The sum over no rows must be written as 0. An empty cell would not do, as stod throws on an
    // empty text.
    EXPECT_EQ(std::stod(cells.at("C2").value), 0);
    EXPECT_FALSE(cells.count("A3"));
}

TEST_F(GridExport, ACancelledOrFailedExportLeavesNoFile) {
    fill({{"A001", "上海", "1", 0}, {"B002", "北京", "2", 0}});
    for (const char* name : {"stopped.csv", "stopped.xlsx"}) {
        long seen = 0;
        const auto stop = [&](long done, long total) {
            seen = total;
            return done < total;
        };
        EXPECT_EQ(exportGrid(view, (dir / name).string(), stop).kind, FileOutcome::Kind::Cancelled) << name;
        EXPECT_EQ(seen, 2);
    }
    // A workbook that cannot be made, or whose disk fills while it is written, says so.
    const fs::path full = fs::temp_directory_path() / ("acp_full_" + std::to_string(::getpid()));
    std::vector<std::string> files{(dir / "no-such-folder" / "direct.xlsx").string()};
    if (test_support::makeFullDevice(full)) files.push_back(full.string());
    for (const std::string& file : files) {
        XlsxWriter book(file, "");
        book.begin({10}, 1);
        book.row();
        book.text(0, "x", 0);
        EXPECT_NE(book.finish(), "") << file;
    }
    fs::remove(full);
    EXPECT_TRUE(fs::is_empty(dir)) << "nothing is left behind";
}

TEST(SpreadsheetSerial, CountsDaysAsSpreadsheetsDoAndRefusesWhatTheyCannotHold) {
    // Spreadsheets count a 29 February 1900 that never existed as day 60, hence the step from 59
    // to 61. The time is a fraction of the day: 18:00 is 18/24 = 0.75 and 06:00 is 0.25, both
    // exact in binary, so plain equality works. Dates before 1900 have no serial.
    const std::pair<DateTime, std::optional<double>> cases[] = {
        {{1900, 1, 1, 0, 0, 0}, 1},          {{1900, 2, 28, 0, 0, 0}, 59},
        {{1900, 3, 1, 0, 0, 0}, 61},         {{2026, 6, 29, 0, 0, 0}, 46202},
        {{2026, 6, 29, 18, 0, 0}, 46202.75}, {{2024, 2, 29, 6, 0, 0}, 45351.25},
        {{9999, 12, 31, 0, 0, 0}, 2958465},  {{1899, 12, 31, 0, 0, 0}, std::nullopt},
    };
    for (const auto& [when, serial] : cases) EXPECT_EQ(spreadsheetSerial(when), serial) << when.iso();
}

TEST_F(GridExport, AFileIsWrittenOnlyWhereTheUserSaid) {
    fill({{"A001", "上海", "1", 0}});
    const fs::path victim = dir / "victim.txt";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // exports start.
    std::ofstream(victim) << "keep";
    const fs::path csv = dir / "list.csv";
    // Names a careless writer would use for its temporary file: a link and a FIFO planted there.
    fs::create_symlink(victim, csv.string() + ".part");
    // Opening a FIFO for writing waits until somebody reads it, so an export that used this name
    // would hang instead of finishing.
    ASSERT_EQ(::mkfifo((dir / "list.xlsx.part").c_str(), 0600), 0);
    ASSERT_TRUE(written(exportGrid(view, csv.string())));
    ASSERT_TRUE(written(exportGrid(view, (dir / "list.xlsx").string())));
    EXPECT_EQ(read(victim), "keep");
    // A link standing where the file goes is replaced by the file, its target left alone.
    const fs::path linked = dir / "linked.csv";
    // The rename puts the new file in the place of the link itself. Opening the path for writing
    // would follow the link and overwrite victim.txt.
    fs::create_symlink(victim, linked);
    ASSERT_TRUE(written(exportGrid(view, linked.string())));
    EXPECT_FALSE(fs::is_symlink(linked));
    EXPECT_EQ(read(victim), "keep");
    // The file gets the permissions of any new file of the user, not the temporary file's.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(written(exportGrid(view, (dir / "shared.csv").string())));
    ::umask(mask);
    EXPECT_EQ(fs::status(dir / "shared.csv").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                                fs::perms::group_read |
                                                                fs::perms::others_read);
    // Nothing but what was asked for and what was planted is left in the folder.
    int entries = 0;
    // Counts the names that begin with a dot. The iterator skips the . and .. entries, and neither
    // the planted files nor the exported ones start with a dot, so the expected count is 0.
    for (const auto& e : fs::directory_iterator(dir)) entries += e.path().filename().string()[0] == '.';
    EXPECT_EQ(entries, 0) << "no temporary file is left behind";
}

TEST_F(GridExport, AFailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryOne) {
    const fs::path file = dir / "report.pdf";
    std::ofstream(file) << "earlier";
    std::string seen;
    const FileOutcome outcome = writeWhole(file.string(), [&](const std::string& temp) {
        seen = temp;
        std::ofstream(temp) << "half";
        return FileOutcome{FileOutcome::Kind::CannotWrite, {}, Utf8("disk full")};
    });
    EXPECT_EQ(outcome.kind, FileOutcome::Kind::CannotWrite);
    EXPECT_EQ(outcome.path, file.string()) << "the outcome names the file the user named";
    EXPECT_EQ(outcome.detail, "disk full");
    EXPECT_EQ(read(file), "earlier");
    EXPECT_FALSE(fs::exists(seen));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "nothing left beside it";
}

// Another user who can write in the folder swaps every name there for a link while the export is
// being written, and the writer opens its file again: the bytes still go only to the export.
TEST_F(GridExport, NamesSwappedForLinksWhileTheFileIsWrittenSendNoByteElsewhere) {
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "keep";
    const fs::path target = dir / "list.csv";
    const FileOutcome outcome = writeWhole(target.string(), [&](const std::string& temp) {
        std::ofstream first(temp, std::ios::binary);
        first << "first half," << std::flush;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path() == victim) continue;
            fs::remove(e.path());
            fs::create_symlink(victim, e.path());
        }
        std::ofstream(temp, std::ios::binary | std::ios::app) << "second half";
        return FileOutcome{};
    });
    EXPECT_EQ(read(victim), "keep");
    ASSERT_TRUE(written(outcome));
    EXPECT_EQ(read(target), "first half,second half");
    EXPECT_FALSE(fs::is_symlink(target));
}

// What the system said reaches the outcome, and a device stays a device: a file renamed over it
// would replace its node (the tests may run as root).
TEST_F(GridExport, AFolderOrDiskThatRefusesTheFileGivesTheSystemsReason) {
    fill({{"A001", "上海", "1", 0}});
    std::ofstream(dir / "plain") << "a file, not a folder";
    const std::pair<std::string, const char*> cases[] = {
        {(dir / "no-such-folder" / "list.csv").string(), "No such file or directory"},
        {(dir / "no-such-folder" / "list.xlsx").string(), "No such file or directory"},
        {(dir / "plain" / "list.xlsx").string(), "Not a directory"},
    };
    for (const auto& [path, reason] : cases) {
        const FileOutcome outcome = exportGrid(view, path);
        EXPECT_EQ(outcome.kind, FileOutcome::Kind::CannotWrite) << path;
        EXPECT_EQ(outcome.path, path);
        EXPECT_EQ(outcome.detail, reason) << path;
    }
    const auto some = [](const std::string& temp) {
        std::ofstream(temp) << "some bytes";
        return FileOutcome{};
    };
    const fs::path null = dir / "null", full = dir / "full";
    if (test_support::makeNullDevice(null) && test_support::makeFullDevice(full)) {
        const FileOutcome refused = writeWhole(full.string(), some);
        EXPECT_EQ(refused.kind, FileOutcome::Kind::CannotWrite);
        EXPECT_EQ(refused.detail, "No space left on device");
        EXPECT_TRUE(writeWhole(null.string(), some).written()) << "a device that takes the bytes";
        for (const fs::path& device : {full, null}) {
            struct stat node {};
            ASSERT_EQ(::lstat(device.c_str(), &node), 0);
            EXPECT_TRUE(S_ISCHR(node.st_mode)) << device << " is still the device";
        }
    }
    EXPECT_EQ(exportGrid(view, (dir / "list.txt").string()).kind, FileOutcome::Kind::WrongEnding);
}

// A list wider than a worksheet is refused before anything is written, with CSV as the way out;
// the same list goes to CSV whole.
TEST(SheetLimit, AListWiderThanAWorksheetIsRefusedAndGoesToCsv) {
    ViewDef wide;
    wide.name = "d_wide";
    // The loop includes kSheetColumns itself, which makes one column more than the limit, the
    // smallest list that must be refused.
    for (long c = 0; c <= kSheetColumns; ++c) {
        const std::string name = "c" + std::to_string(c);
        wide.columns.push_back(text(name, 2));
        wide.detail.push_back(item(name, name));
    }
    Catalog catalog;
    ASSERT_EQ(catalog.add(wide), "");
    DataView view(catalog);
    ASSERT_TRUE(view.setDataObject("d_wide"));
    view.insertRow(0);
    const fs::path dir = fs::temp_directory_path() / ("acp_sheet_limit_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const FileOutcome refused = exportGrid(view, (dir / "wide.xlsx").string());
    EXPECT_EQ(refused.kind, FileOutcome::Kind::SheetTooLarge);
    EXPECT_NE(utf8(fileMessage(refused)).str().find("请改为导出 CSV 文件"), std::string::npos);
    // The refusal must come before a file is created, so not even an empty one may be there.
    EXPECT_FALSE(fs::exists(dir / "wide.xlsx"));
    EXPECT_TRUE(exportGrid(view, (dir / "wide.csv").string()).written());
    fs::remove_all(dir);
}

TEST(ExportFileName, SaysWhatAndWhenAndHoldsOnlyWhatAFileNameCan) {
    const DateTime day{2026, 12, 22, 15, 4, 5};
    // A subject is trimmed, and each of the nine characters in the third case becomes an
    // underscore. An empty subject gets a default word, and one made of dots gets it in front, so
    // that the name does not begin with a dot. Only the date is used; the 15:04:05 of the day
    // leaves no trace.
    const std::pair<const char*, const char*> cases[] = {
        {"应付单据查询", "应付单据查询_2026-12-22.xlsx"},
        {"  供应商总账 ", "供应商总账_2026-12-22.xlsx"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j_2026-12-22.xlsx"},
        {"", "导出_2026-12-22.xlsx"},
        {"..", "导出.._2026-12-22.xlsx"},
    };
    for (const auto& [subject, name] : cases)
        EXPECT_EQ(exportFileName(subject, day, ".xlsx"), name) << subject;
}

}  // namespace
}  // namespace acp
