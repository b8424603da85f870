// The ledger's query-range dialog: defaults for empty ranges, month boxes, reopening, the Enter
// chain and the code look-ups.
#include <gtest/gtest.h>

#include "module/frame/unit_criteria.h"
#include "tests/module/ledger_fixture.h"

namespace acp::testing_ledger {
namespace {

using nlohmann::json;

// Drives the dialog by scripts and judges it by the arguments of the d_acp402_01 retrieval that
// follows, in the order kind, lower code, upper code, first month, last month. What a box shows
// and what is stored differ: a month is shown as 2026/01 and stored as 202601, and an empty box is
// stored as an open bound. Choosing menu 1 opens the dialog again on the stored range, so a second
// retrieval can be compared with the first.
class LedgerDialog : public LedgerDb {};

// Emptied month boxes show 0000/00, which is no month, so the range widens to 190001 through
// 207906. The open lower supplier code is a single blank, not an empty text.
TEST_F(LedgerDialog, OkWithEmptySupplierRangesRetrievesTheOpenBoundsAndTheWidestMonths) {
    ScriptResult r = run(R"(
open w_acp402
expect window w_acp402_01
type rq1 ""
type rq2 ""
expect text rq1 0000/00
click st_6
expect window w_acp402
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp402_01");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0], ledgerArgs("供应商"_gbk, " ", openSupplierBound(), "190001", "207906"));
}

TEST_F(LedgerDialog, OkWithEmptyClassRangesRetrievesEveryClassHoweverItSorts) {
    ScriptResult r = run(R"(
open w_acp402
select dx 供应商分类
type rq1 ""
type rq2 ""
click st_6
expect window w_acp402
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp402_01");
    ASSERT_EQ(args.size(), 1u);
    // For classes the lower bound is the empty text, which sorts before every other text, where
    // the supplier range starts at a blank. The upper bound is the same for both kinds.
    EXPECT_EQ(args[0], ledgerArgs("供应商分类"_gbk, "", openSupplierBound(), "190001", "207906"));
}

// Nothing is typed, so the months come from the period alone: 2026/01 and 2026/12 reach the query
// as 202601 and 202612.
TEST_F(LedgerDialog, TheFirstOpeningShowsTheAccountingPeriodAsMonths) {
    ScriptResult r = run(R"(
open w_acp402
expect text dx 供应商
expect focus dx
expect text rq1 2026/01
expect text rq2 2026/12
click st_6
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp402_01");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0], ledgerArgs("供应商"_gbk, " ", openSupplierBound(), "202601", "202612"));
}

// Only the blanks around a code go: "  S001 " is stored as S001. The blank that stands for an open
// lower bound is a stored default, not typed text.
TEST_F(LedgerDialog, TypedCodesAreStoredWithoutTheirSurroundingBlanks) {
    ScriptResult r = run(R"(
open w_acp402
type dm1 "  S001 "
type dm2 " S002"
click st_6
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp402_01");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0], ledgerArgs("供应商"_gbk, "S001", "S002", "202601", "202612"));
}

struct MonthCase {
    const char* typed;
    const char* shown;   // what the month box shows afterwards
    const char* stored;  // what OK stores for the first month
};

class LedgerMonthBox : public LedgerDb, public ::testing::WithParamInterface<MonthCase> {};

// The box keeps the digits its mask takes; the dialog stores the year and month of what it shows.
TEST_P(LedgerMonthBox, OkStoresTheYearAndMonthTheBoxShows) {
    const MonthCase& c = GetParam();
    // The quotes let the empty case pass through the script as an argument; without them the type
    // command would have no text.
    ScriptResult r = run("open w_acp402\ntype rq1 \"" + std::string(c.typed) + "\"\nexpect text rq1 " +
                         c.shown + "\nclick st_6\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp402_01");
    ASSERT_EQ(args.size(), 1u);
    // Index 3 is the first month; the other arguments are left to the tests that compare the whole
    // list.
    EXPECT_EQ(args[0][3], traced(c.stored));
}

// Typing with or without the slash gives the same month, and a single month digit is padded,
// 2025/7 becoming 202507. The empty case takes the default 190001.
INSTANTIATE_TEST_SUITE_P(Typed, LedgerMonthBox,
                         ::testing::Values(MonthCase{"2026/03", "2026/03", "202603"},
                                           MonthCase{"202603", "2026/03", "202603"},
                                           MonthCase{"2025/7", "2025/07", "202507"},
                                           MonthCase{"", "0000/00", "190001"}));

// Calls the conversions directly, without a window. The second argument is the default, returned
// for a null, blank or digitless text and for the zero month, even with blanks around it; text
// after the sixth digit is ignored.
TEST(LedgerMonthText, ABoxTextGivesItsYearAndMonthDigitsOrTheDefault) {
    EXPECT_EQ(monthFromBox(std::string("2026/03"), "190001"), "202603");
    EXPECT_EQ(monthFromBox(std::string("2026/03xyz"), "190001"), "202603");
    EXPECT_EQ(monthFromBox(std::string("0000/00"), "190001"), "190001");
    EXPECT_EQ(monthFromBox(std::string(" 0000/00 "), "207906"), "207906");
    EXPECT_EQ(monthFromBox(std::string("none"), "207906"), "207906");
    EXPECT_EQ(monthFromBox(std::string("  "), "207906"), "207906");
    EXPECT_EQ(monthFromBox(std::nullopt, "190001"), "190001");
    EXPECT_EQ(monthForBox(std::string("190001")), "1900/01");
    EXPECT_EQ(monthForHeading(std::string("202612")), "2026.12");
}

// The stored lower bound comes back as the blank it is, while the open upper bound is shown as an
// empty box. Confirming without a change must store the same range, so both retrievals carry equal
// arguments.
TEST_F(LedgerDialog, ReopeningShowsTheSupplierDefaultsAsTheyWereStored) {
    ScriptResult r = run(R"(
open w_acp402
type rq1 ""
type rq2 ""
click st_6
menu 1
expect window w_acp402_01
expect text dx 供应商
expect text dm1 " "
expect text dm2 ""
expect text rq1 1900/01
expect text rq2 2079/06
click st_6
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp402_01");
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1], args[0]);
}

TEST_F(LedgerDialog, ReopeningShowsTheClassDefaultsAsEmptyBoxes) {
    ScriptResult r = run(R"(
open w_acp402
select dx 供应商分类
type rq1 2026/02
click st_6
menu 1
expect text dx 供应商分类
expect text dm1 ""
expect text dm2 ""
expect text rq1 2026/02
expect text rq2 2026/12
click st_7
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// Enter looks the code up before moving on. The exact comparison of the messages also shows that
// S001 raised none.
TEST_F(LedgerDialog, AnUnknownSupplierCodeIsReportedAndKeepsTheFocus) {
    ScriptResult r = run(R"(
open w_acp402
type dm1 S999
key dm1 enter
expect focus dm1
type dm1 S001
key dm1 enter
expect focus dm2
click st_7
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r), std::vector<std::string>{"所输【 供应商代码 】不存在"});
}

// S001 passes as a supplier code in the test above, so its refusal here shows that the look-up
// follows the kind chosen in dx.
TEST_F(LedgerDialog, ClassCodesAreLookedUpInTheClassView) {
    ScriptResult r = run(R"(
open w_acp402
select dx 供应商分类
type dm2 S001
key dm2 enter
expect focus dm2
type dm2 外协
key dm2 enter
expect focus rq1
click st_7
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r), std::vector<std::string>{"所输【 供应商分类 】不存在"});
}

// Cancelling a reopened dialog still queries, hence two retrievals. The second carries S002 and
// 202601 from the confirmed opening; the S001 and 2026/05 typed before the cancel are dropped.
TEST_F(LedgerDialog, CancelOnAReopeningRetrievesTheUnchangedRange) {
    ScriptResult r = run(R"(
open w_acp402
type dm1 S002
click st_6
menu 1
type dm1 S001
type rq1 2026/05
click st_7
expect window w_acp402
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp402_01");
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1], ledgerArgs("供应商"_gbk, "S002", openSupplierBound(), "202601", "202612"));
}

}  // namespace
}  // namespace acp::testing_ledger
