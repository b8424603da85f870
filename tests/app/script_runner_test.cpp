/*
 * Runs small scripts against two test windows and checks the exit code, message, trace, printed
 * output and the controls' state afterwards. The session is built with the runner's presenter, and
 * windows are registered by name so that a script's open line, or the sheet's own code, can create
 * them. The fixture keeps its session so that a test can inspect the sheet after a run, whereas
 * the two tables of failing lines give each case a session of its own. A failing script line is
 * expected as exit code 1 with "line N: reason", a database that cannot be opened as 2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/printable.h"
#include "app/script_runner.h"
#include "app/script_session.h"
#include "host/runtime/controls.h"
#include "host/runtime/dataview/builders.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/runtime/window.h"
#include "tests/support/xlsx_cells.h"

namespace acp {
namespace {

// A sheet with a code box, a list and buttons; cb_open asks for a name in a modal dialog and shows
// the answer in st_answer, cb_hello shows a message box.
class TestSheet : public Window {
  public:
    // The controls are initialized from their declarations below before this body runs, so
    // handlers can be attached here. The handlers capture this, so they are usable only as long as
    // the window lives.
    explicit TestSheet(Session& s) : Window(s, "w_test_sheet") {
        sle_code.on("ue_press", [this](EventArgs& e) {
            if (e.key == kKeyEnter) dw_list.setFocus();
        });
        cb_open.on("clicked", [this](EventArgs&) {
            // For a response window this call returns only after the dialog has closed. The script
            // lines that operate the dialog therefore run inside it, and the answer can be read on
            // the next line.
            session().open("w_test_dialog");
            st_answer.setText(session().message.stringParm.value_or("(none)"));
        });
        cb_hello.on("clicked",
                    [this](EventArgs&) { session().messageBox(session().gs_tsxx, "你好，世界"_gbk_text); });
        // Gives the failing-click case a control that exists but cannot be used.
        cb_off.setEnabled(false);
        // Makes st_code the caption of sle_code with D as access key: alt+d puts the focus in the
        // box, not in the label.
        st_code.captions(sle_code, 'D');
        cx_flag.setMnemonic('V');
    }
    // Decimal takes an unscaled number and a scale, so (123450, 2) is 1234.50 and (-100, 2) is
    // -1.00. The tests rely on these two rows and their order.
    void open() override {
        dw_list.setDataObject("d_test_list");
        for (auto [code, amount] :
             {std::pair{"A001", Decimal(123450, 2)}, std::pair{"北京", Decimal(-100, 2)}}) {
            // Row 0 means append: A001 stays row 1 and 北京 becomes row 2. The returned number
            // addresses the new row in the setItem calls.
            long r = dw_list.insertRow(0);
            dw_list.setItem(r, "cdm", gbk(code));
            dw_list.setItem(r, "nje", amount);
        }
    }
    uo_singleedit sle_code{*this, "sle_code", 6};
    CommandButton cb_open{*this, "cb_open", "询问"_gbk};
    CommandButton cb_hello{*this, "cb_hello", "问候"_gbk};
    CommandButton cb_off{*this, "cb_off", "停用"_gbk};
    Label st_answer{*this, "st_answer", ""};
    uo_dw_d dw_list{*this, "dw_list"};
    Label st_code{*this, "st_code", "代码"_gbk};
    uo_checkbox cx_flag{*this, "cx_flag", "已制单"_gbk};
};

class TestDialog : public Window {
  public:
    explicit TestDialog(Session& s) : Window(s, "w_test_dialog") {
        // The response type makes the window modal, which is what holds up the opener's handler
        // until the dialog closes.
        type = WindowType::Response;
        // closeWithText hands the text back through the session's message, where cb_open's handler
        // picks it up as stringParm.
        cb_ok.on("clicked", [this](EventArgs&) { closeWithText(sle_name.text()); });
    }
    uo_singleedit sle_name{*this, "sle_name"};
    uo_color_button_ok cb_ok{*this, "cb_ok"};
};

// The columns name the data, the detail items their headings and display formats. A script can use
// either name for a column: the tests address the first one as cdm and as 代码.
ViewDef testList() {
    ViewDef def;
    def.name = "d_test_list";
    def.columns = {{"cdm", ValueType::Text, 6}, {"nje", ValueType::Decimal}};
    def.detail = {viewdef::item("代码", "cdm"), viewdef::item("金额", "nje", Align::Right, "#,##0.00")};
    return def;
}

class ScriptRun : public testing::Test {
  protected:
    ScriptRun() {
        // EXPECT is used because gtest's ASSERT macros contain a return that does not compile in a
        // constructor. The same holds for runAlone, which returns a value.
        EXPECT_EQ(catalog.add(testList()), "");
        // cb_hello uses this as the caption of its message box, and the trace test expects to find
        // it there.
        session.gs_tsxx = "提示"_gbk_text;
        session.registerWindow("w_test_sheet", [](Session& s) { return std::make_unique<TestSheet>(s); });
        session.registerWindow("w_test_dialog", [](Session& s) { return std::make_unique<TestDialog>(s); });
    }
    ScriptResult run(std::string_view script) { return runner.run(script, session); }
    // Runs `script` on a runner and session of its own, so one failing case leaves nothing behind
    // for the next.
    static ScriptResult runAlone(const std::string& script) {
        Catalog cat;
        EXPECT_EQ(cat.add(testList()), "");
        ScriptRunner fresh;
        // Declared last, so it is destroyed first, while the catalog and the presenter it was
        // given still exist.
        Session s{cat, fresh.presenter()};
        s.registerWindow("w_test_sheet", [](Session& x) { return std::make_unique<TestSheet>(x); });
        return fresh.run(script, s);
    }
    // Needs the sheet to be still open and first in the list after the run. The cast to a
    // reference throws std::bad_cast if another window class is there.
    TestSheet& sheet() { return dynamic_cast<TestSheet&>(*session.openWindows().front()); }

    // The order of these four members matters: the runner takes the address of out, and the
    // session takes the catalog and the runner's presenter. Destruction runs backwards, so the
    // session goes before the things it refers to.
    std::ostringstream out;
    ScriptRunner runner{&out};
    Catalog catalog;
    Session session{catalog, runner.presenter()};
};

// From the command line a run streams its trace and its dumps and keeps none of them, so a long
// run's memory does not grow with its events; in-process runs keep both for the caller.
TEST(ScriptRunStreaming, ALongRunKeepsNoneOfWhatItStreams) {
    Catalog cat;
    ASSERT_EQ(cat.add(testList()), "");
    std::ostringstream printed, traced;
    // The two streams receive the dumps and the trace; false turns off keeping them in the result.
    ScriptRunner streaming(&printed, &traced, false);
    Session s{cat, streaming.presenter()};
    s.registerWindow("w_test_sheet", [](Session& x) { return std::make_unique<TestSheet>(x); });
    std::string script;
    // Each round traces at least an open and a close, hence 4000 lines for 2000 rounds. A dump of
    // this list has a header and two rows, so 2000 lines is a loose lower bound.
    for (int i = 0; i < 2000; ++i) script += "open w_test_sheet\ndump dw_list\nclose\n";
    const ScriptResult r = streaming.run(script, s);
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(r.trace.empty());
    EXPECT_TRUE(r.output.empty());
    const std::string trace = traced.str(), dumps = printed.str();
    EXPECT_GE(std::count(trace.begin(), trace.end(), '\n'), 4000) << "every open and close";
    EXPECT_GE(std::count(dumps.begin(), dumps.end(), '\n'), 2000) << "every dump";
}

TEST_F(ScriptRun, ANamedControlThatDoesNotExistEndsTheRunNamingTheLine) {
    ScriptResult r = run("open w_test_sheet\n\ntype sle_nothing A001\ntype sle_code B\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.message, "line 3: the window w_test_sheet has no control \"sle_nothing\"");
    EXPECT_EQ(sheet().sle_code.text(), "") << "nothing after the failing line runs";
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back(),
              (nlohmann::json{{"event", "error"},
                              {"line", 3},
                              {"message", "the window w_test_sheet has no control \"sle_nothing\""}}));
}

TEST_F(ScriptRun, AScriptEndingInsideAModalDialogFailsAtTheLineThatOpenedIt) {
    ScriptResult r = run("open w_test_sheet\nclick cb_open\ntype sle_name 张三\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.message,
              "line 2: the script ends while the modal window w_test_dialog opened here is still open");
}

TEST_F(ScriptRun, AModalDialogTakesTheFollowingLinesUntilItCloses) {
    ScriptResult r =
        run("open w_test_sheet\n"
            "click cb_open\n"
            "expect window w_test_dialog\n"
            "type sle_name \"张 三\"\n"
            "click cb_ok\n"
            "expect window w_test_sheet\n"
            "expect text st_answer \"张 三\"\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(sheet().st_answer.text(), "张 三"_gbk);
}

TEST_F(ScriptRun, AFailingExpectEndsTheRunWithWhatWasFound) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"expect text sle_code B", "line 3: expected sle_code to show \"B\", found \"A\""},
        {"expect focus cb_open", "line 3: expected the focus in cb_open, found it in sle_code"},
        {"expect rows dw_list 3", "line 3: expected 3 rows in dw_list, found 2"},
        {"expect window w_test_dialog",
         "line 3: expected the window w_test_dialog on top, found w_test_sheet"},
        {"expect cell dw_list 2 nje 1.00",
         "line 3: expected \"1.00\" in row 2, column nje of dw_list, found \"-1.00\""},
        {"expect cell dw_list 3 nje 1.00", "line 3: the control dw_list has no row 3 (it has 2)"},
        {"expect cell dw_list 1 nothing x", "line 3: the control dw_list has no column \"nothing\""},
    };
    for (const Case& c : cases) {
        ScriptResult r = runAlone(std::string("open w_test_sheet\ntype sle_code A\n") + c.line + "\n");
        EXPECT_EQ(r.exitCode, 1) << c.line;
        EXPECT_EQ(r.message, c.message);
    }
}

TEST_F(ScriptRun, ExpectsThatHoldLetTheRunSucceed) {
    // Typing leaves the focus in the box; enter then raises ue_press, whose handler moves it to
    // the list. The amounts must be written as the format shows them, 1,234.50 with its comma.
    ScriptResult r =
        run("open w_test_sheet\n"
            "type sle_code A001\n"
            "expect focus sle_code\n"
            "key sle_code enter\n"
            "expect focus dw_list\n"
            "expect rows dw_list 2\n"
            "expect cell dw_list 1 nje 1,234.50\n"
            "expect cell dw_list 2 代码 北京\n"
            "expect cell dw_list 2 nje -1.00\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(r.message, "");
}

// A control's access key as a key stroke: a caption's moves the focus to its box, a check box's ticks it.
TEST_F(ScriptRun, AccessKeysReachTheirControls) {
    // The stroke is sent to one control but answered by whichever control of the window owns the
    // letter. Both alt+d and ALT+V work, so case does not matter.
    ScriptResult r =
        run("open w_test_sheet\n"
            "key dw_list alt+d\n"
            "expect focus sle_code\n"
            "key sle_code ALT+V\n"
            "expect focus cx_flag\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(sheet().cx_flag.checked);
}

TEST_F(ScriptRun, TypedTextIsConvertedToGbkAndKeepsTheBoxLimit) {
    // Five characters take ten bytes in GBK and the box holds six, so the last two characters are
    // cut off. A limit counted in UTF-8 bytes would leave only two characters.
    ScriptResult r = run("open w_test_sheet\ntype sle_code 北京供应商\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(sheet().sle_code.text(), "北京供"_gbk) << "six bytes hold three characters";
}

TEST_F(ScriptRun, FailedActionsNameTheLineAndTheReason) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Rows count from 1, so row 0 is refused. 4294967297 is 2^32 + 1 and would become command 1 if
    // cut to 32 bits; the range must be checked on the full number. Command 1 itself passes that
    // check and fails only because the sheet has no menu.
    const Case cases[] = {
        {"click cb_off", "line 2: the control cb_off is hidden or disabled"},
        {"click sle_code", "line 2: the control sle_code cannot be clicked"},
        {"key sle_code f13",
         "line 2: unknown key \"f13\": use enter, esc, tab, f2, alt+LETTER or a key code"},
        {"key sle_code alt+q", "line 2: no control of w_test_sheet answers alt+q"},
        {"open w_nothing", "line 2: there is no window class \"w_nothing\""},
        {"row dw_list 0", "line 2: the control dw_list has no row 0 (it has 2)"},
        {"column dw_list nothing", "line 2: the control dw_list has no column \"nothing\""},
        {"select sle_code x", "line 2: the control sle_code is not a drop-down list"},
        {"menu 1", "line 2: the window w_test_sheet has no menu"},
        {"menu 4294967297",
         "line 2: there is no command 4294967297: a command number lies between 1 and 2147483647"},
        {"menu 0", "line 2: there is no command 0: a command number lies between 1 and 2147483647"},
        {"frobnicate", "line 2: unknown action \"frobnicate\""},
        {"type sle_code", "line 2: usage: type CONTROL TEXT"},
        {"export dw_list out.txt",
         "line 2: 无法导出为 out.txt：文件名须以 .xlsx 或 .csv 结尾（PDF 以 .pdf "
         "结尾）。请改正文件名后重试。"},
    };
    for (const Case& c : cases) {
        ScriptResult r = runAlone(std::string("open w_test_sheet\n") + c.line + "\n");
        EXPECT_EQ(r.exitCode, 1) << c.line;
        EXPECT_EQ(r.message, c.message);
    }
}

TEST_F(ScriptRun, MessageBoxesAreTracedAndAcknowledged) {
    ScriptResult r = run("open w_test_sheet\nclick cb_hello\nclick cb_hello\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    // Texts are traced both as UTF-8 and as the hex of their GBK bytes, so the expected event
    // needs both forms.
    const nlohmann::json message{{"event", "message"},
                                 {"caption", {{"text", "提示"}, {"gbk", hex("提示"_gbk)}}},
                                 {"text", {{"text", "你好，世界"}, {"gbk", hex("你好，世界"_gbk)}}}};
    // The second click is reached only if the first box was answered without a user, hence two
    // equal events.
    EXPECT_EQ(std::count(r.trace.begin(), r.trace.end(), message), 2);
}

TEST_F(ScriptRun, DumpPrintsTheRowsAsDisplayedHeaderFirst) {
    ScriptResult r = run("open w_test_sheet\ndump dw_list\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    // The header holds the headings, not the column names, and tabs separate the cells.
    EXPECT_EQ(r.output, "代码\t金额\nA001\t1,234.50\n北京\t-1.00\n");
    // With keeping left on, the stream and the result must hold the same text.
    EXPECT_EQ(out.str(), r.output);
}

TEST_F(ScriptRun, DumpShowsControlCharactersOfTheDataAsEscapes) {
    // ESC [ 2 J clears a terminal; a tab or line break would shift the columns or fake a row.
    ScriptResult r =
        run("open w_test_sheet\nrow dw_list 1\nchange dw_list cdm \x1b[2J\x07\nrow dw_list 2\n"
            "change dw_list cdm \"a\tb\"\ndump dw_list\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    // ESC and BEL appear as \x1b and \x07, while the tab inside the data becomes a blank. The only
    // tabs left are the column separators, so each line still has two cells.
    EXPECT_EQ(r.output, "代码\t金额\n\\x1b[2J\\x07\t1,234.50\na b\t-1.00\n");
}

TEST(Printable, WritesControlCharactersAsEscapesAndKeepsEverythingElse) {
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"供应商 A-1 \\ ~", "供应商 A-1 \\ ~"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"line\nfake line\r", "line\\x0afake line\\x0d"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"\x7f", "\\x7f"},
        {"\xc2\x9b"
         "31m",
         "\\u009b31m"},                    // the one-character CSI
        {"\xc2\xa0\xff", "\xc2\xa0\xff"},  // a no-break space and a stray byte stay as they are
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown);
}

TEST_F(ScriptRun, ExportWritesTheDisplayedTextsAsCsvAndXlsx) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("acp_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string csv = (dir / "list.csv").string(), xlsx = (dir / "list.xlsx").string();
    ScriptResult r = run("open w_test_sheet\nexport dw_list " + csv + "\nexport dw_list \"" + xlsx + "\"\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    // Binary mode keeps the \r\n line ends visible on platforms that would translate them.
    std::ifstream in(csv, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The amount loses its thousands comma: 1,234.50 unquoted would read as two CSV fields. The
    // leading byte order mark marks the text as UTF-8.
    EXPECT_EQ(text.str(), "\xEF\xBB\xBF代码,金额\r\nA001,1234.50\r\n北京,-1.00\r\n");
    const auto cells = test_support::xlsxCells(xlsx);
    // Three rows, header included, of two columns make six cells. The assertion stops the test
    // before at() is asked for a cell that is not there.
    ASSERT_EQ(cells.size(), 6u) << "the workbook cannot be read back, or has other cells";
    EXPECT_EQ(cells.at("A3").value, "北京");
    // Compared as a number, since 1234.5 and 1234.50 are equally right as stored text.
    EXPECT_EQ(std::stod(cells.at("B2").value), 1234.5);
    EXPECT_EQ(std::stod(cells.at("B3").value), -1);
    std::filesystem::remove_all(dir);
}

// The script's failure is what the desktop's message box says: the Chinese sentence, then the
// system's text.
TEST_F(ScriptRun, AnExportTheSystemRefusesFailsWithTheUsersMessage) {
    const auto dir = std::filesystem::temp_directory_path() / ("acp_refused_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so a regular file is in place when
    // the second case uses it as a folder.
    std::ofstream(dir / "plain") << "a file, not a folder";
    const std::pair<std::string, const char*> cases[] = {
        {(dir / "no-such-folder" / "list.csv").string(), "No such file or directory"},
        {(dir / "plain" / "list.xlsx").string(), "Not a directory"},
    };
    for (const auto& [path, reason] : cases) {
        ScriptResult r = run("open w_test_sheet\nexport dw_list " + path + "\n");
        EXPECT_EQ(r.exitCode, 1) << path;
        EXPECT_EQ(r.message.str(),
                  "line 2: 无法写入文件 " + path +
                      "。请检查文件夹是否存在、是否有写入权限、磁盘是否已满，或换一个文件名后重试。\n"
                      "系统信息：" +
                      reason);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptRun, ExportsAPdfOnlyWhenTheDesktopIsBuilt) {
    const auto dir = std::filesystem::temp_directory_path() / ("acp_pdf_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "list.pdf").string();
    ScriptResult r = run("open w_test_sheet\nexport dw_list " + pdf + "\n");
#ifdef ACP_HAVE_DESKTOP
    EXPECT_EQ(r.exitCode, 0) << r.message;
    std::ifstream in(pdf, std::ios::binary);
    // Zeroed so that a file shorter than four bytes compares as unequal instead of reading
    // uninitialized memory.
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "%PDF");
#else
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.message,
              "line 2: 无法导出 PDF：这个版本不含图形界面，不能生成 PDF。请导出为 .xlsx 或 .csv 文件。");
    // The refusal must come before the file is created, so that no empty PDF stays behind.
    EXPECT_FALSE(std::filesystem::exists(pdf));
#endif
    std::filesystem::remove_all(dir);
}

TEST(RunScript, AMissingDatabaseGivesExitStatusTwoAndOneLine) {
    // The database is opened before the script can matter, so the message names the path and not a
    // script line.
    ScriptResult r = runScript("open w_acp401\n", "/nonexistent/acp/none.sqlite");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.message.str().find("/nonexistent/acp/none.sqlite"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.str().find('\n'), std::string::npos);
}

}  // namespace
}  // namespace acp
