// Balance confirmation letters: every supplier of the demo data gets one letter, in one PDF (each
// starting a page and numbering its own pages) or a PDF each in a folder named by code and name;
// the letter asks to confirm the statement's closing balance; a cancelled batch writes nothing.
#ifdef ACP_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop/batch_pdf.h"
#include "host/runtime/controls.h"
#include "host/runtime/convert.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/statements/letters.h"
#include "module/statements/w_acp407.h"
#include "tests/desktop/pdf_text.h"
#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

using desktop_testing::pdfText;
namespace fs = std::filesystem;

// Each test works in its own directory on a freshly written demo database. open() brings up the
// statements window with its range dialog already answered, and the tests take their letter batch
// from that window.
class Letters : public ::testing::Test {
  protected:
    void SetUp() override {
        // The directory carries the test's name, so tests running side by side do not share files.
        // Removing it first clears what an interrupted run left behind.
        dir_ = fs::path(ACP_BINARY_DIR) / "module_tests" /
               ("letters_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        db_ = (dir_ / "demo.sqlite").string();
        GbkText error;
        // A fatal failure in SetUp keeps the test body from running without a database.
        ASSERT_TRUE(writeDemoDatabase(db_, 1, error)) << utf8(error);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The statements of suppliers `from`..`to` ("" open) over 2026, signed by 华东汽车销售有限公司.
    w_acp407* open(const char* from, const char* to) {
        // The handler must be in place before the window is opened, since the range dialog appears
        // during the opening. Modal windows of another class are left unanswered. The lambda keeps
        // the bare pointers, so both strings must outlive the dialog; the callers pass literals.
        presenter_.onModal = [from, to](Window& w) {
            if (w.className() != "w_acp407_01") return;
            w.control("dm1")->typeText(from);
            w.control("dm2")->typeText(to);
            dynamic_cast<CommandButton*>(w.control("st_6"))->click();
        };
        Session& session = host_.start(db_, presenter_);
        // Set before the window opens; the letters later show this name on their seal line.
        session.gs_company = "华东汽车销售有限公司"_gbk;
        // The result is null if nothing was opened or the window is of another class, so callers
        // assert it before use.
        return dynamic_cast<w_acp407*>(session.open("w_acp407"));
    }

    long count(const QString& text, const QString& what) { return text.count(what); }

    fs::path dir_;
    std::string db_;
    TestPresenter presenter_;
    // Declared after presenter_ and so destroyed before it: the host does not outlive the
    // presenter it was started with.
    InProcessHost host_;
};

TEST_F(Letters, OnePdfHoldsALetterToEverySupplierWithItsClosingBalanceAndReplySlip) {
    w_acp407* statements = open("", "");
    ASSERT_TRUE(statements);
    std::optional<PrintBatch> batch = statements->letterBatch();
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->count, 200);
    const fs::path pdf = dir_ / "letters.pdf";
    long told = 0;
    // The callback's return value decides whether the export goes on. told keeps the last progress
    // reported, so 200 afterwards means the count ran to the end.
    const FileOutcome outcome = exportBatchPdf(*batch, pdf.string(), [&told](long done, long total) {
        EXPECT_EQ(total, 200);
        told = done;
        return true;
    });
    ASSERT_TRUE(outcome.written()) << outcome.detail.str();
    EXPECT_EQ(told, 200);

    const QString text = pdfText(pdf, 1, 100000);
    // Numbering that ran through the whole PDF would give this text once instead of 200 times.
    // Page 11 cannot add a false match, because 第11页 does not contain 第1页.
    EXPECT_EQ(count(text, QStringLiteral("第1页/共")), 200) << "each letter numbers its own pages";
    EXPECT_EQ(count(text, QStringLiteral("1．信息证明无误。")), 200);
    EXPECT_EQ(count(text, QStringLiteral("2．信息不符，请列明不符项目")), 200);
    EXPECT_EQ(count(text, QStringLiteral("本公司（盖章）：华东汽车销售有限公司")), 200);

    // Every supplier is addressed once, with its closing balance to confirm.
    const std::vector<StatementBlock> blocks = statementBlocks(statements->dw_1);
    for (const StatementBlock& block : blocks) {
        const QString to =
            QString::fromStdString(utf8("致："_gbk + block.name + "（供应商代码："_gbk + block.code));
        // The closing balance is read from the last row of the supplier's block, then formatted
        // with separators and two decimals: 1234.5 becomes 1,234.50.
        const Value closing = statements->dw_1.getItem(block.last, "nqmye");
        const QString balance = QStringLiteral("本公司账面应付贵公司余额为人民币%1元")
                                    .arg(QString::fromStdString(toText(closing, "###,###,###,##0.00")));
        const qsizetype at = text.indexOf(to);
        // Stops here when the address is missing, since a position of -1 would make the slice
        // below meaningless.
        ASSERT_GE(at, 0) << block.code;
        // The search ends at the first reply slip after the address, so a balance printed in
        // another supplier's letter cannot satisfy the check.
        const qsizetype next = text.indexOf(QStringLiteral("1．信息证明无误。"), at);
        EXPECT_GT(text.mid(at, next - at).count(balance), 0) << block.code << " " << balance.toStdString();
    }
}

TEST_F(Letters, APdfEachGoesIntoTheFolderNamedByCodeAndName) {
    w_acp407* statements = open("000001", "000003");
    ASSERT_TRUE(statements);
    std::optional<PrintBatch> batch = statements->letterBatch();
    ASSERT_TRUE(batch);
    const fs::path folder = dir_ / "out";
    fs::create_directories(folder);
    ASSERT_TRUE(exportBatchFolder(*batch, folder.string()).written());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order. The file names start with the supplier code,
    // so sorting them lines them up with the statement blocks compared by index below.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 3u);
    const std::vector<StatementBlock> blocks = statementBlocks(statements->dw_1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const StatementBlock& block = blocks[i];
        EXPECT_EQ(names[i], letterFileStem(block.code, block.name).str() + ".pdf");
        const QString text = pdfText(folder / names[i], 1, 1000);
        EXPECT_EQ(text.count(QStringLiteral("1．信息证明无误。")), 1) << names[i];
        EXPECT_TRUE(text.contains(QString::fromStdString(utf8(block.name)))) << names[i];
    }
}

TEST_F(Letters, ACancelledBatchWritesNothingAndLeavesAnEarlierFileAlone) {
    w_acp407* statements = open("000001", "000010");
    ASSERT_TRUE(statements);
    std::optional<PrintBatch> batch = statements->letterBatch();
    ASSERT_TRUE(batch);
    // Returns true while fewer than three letters are done, so the batch stops partway through the
    // range 000001 to 000010.
    const auto stopAtThird = [](long done, long) { return done < 3; };

    const fs::path pdf = dir_ / "letters.pdf";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the export starts.
    std::ofstream(pdf) << "earlier";
    EXPECT_EQ(exportBatchPdf(*batch, pdf.string(), stopAtThird).kind, FileOutcome::Kind::Cancelled);
    std::ifstream kept(pdf);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "earlier");

    const fs::path folder = dir_ / "out";
    fs::create_directories(folder);
    EXPECT_EQ(exportBatchFolder(*batch, folder.string(), stopAtThird).kind, FileOutcome::Kind::Cancelled);
    // The stop comes at the third letter, so this also covers files finished earlier in the same
    // batch: none may remain.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(LetterFileStem, KeepsTheNameButNothingAFolderWouldRead) {
    // Each unusable character becomes one underscore, so the six in *?"<>| give six. A tab is
    // replaced too. A dot is replaced at the very start, as in .hidden, but kept further in, as
    // the second case shows.
    const struct {
        const char* code;
        const char* name;
        const char* stem;
    } cases[] = {
        {"000001", "上海华信电子有限公司", "000001_上海华信电子有限公司"},
        {"A/B", "..\\x:y*?\"<>|", "A_B_.._x_y______"},
        {".hidden", "名\t称", "_hidden_名_称"},
    };
    for (const auto& c : cases) EXPECT_EQ(letterFileStem(gbk(c.code), gbk(c.name)).str(), c.stem) << c.code;
}

TEST_F(Letters, StatementsCutShortGiveNoLetters) {
    w_acp407* statements = open("", "");
    ASSERT_TRUE(statements);
    // An empty text means the filter expression was accepted. The filter keeps only supplier
    // 000001, and letters made from that would silently leave out the others, so no batch is
    // returned and a message says why.
    ASSERT_EQ(statements->dw_1.setFilter("cdm = '000001'"), GbkText());
    EXPECT_FALSE(statements->letterBatch());
    ASSERT_FALSE(presenter_.messageTexts.empty());
    EXPECT_EQ(utf8(presenter_.messageTexts.back()),
              "对账单不完整（查询被取消或已筛选），请重新查询后再出询证函！");
}

}  // namespace
}  // namespace acp::testing_module
#endif
