// The supplier ledger window: opening, the strip and its narrowing, the query range command, the
// preview's heading, print, query and lock.
#include <gtest/gtest.h>

#include "tests/module/ledger_fixture.h"

namespace acp::testing_ledger {
namespace {

using nlohmann::json;

// The ledger over every supplier of the period, the dialog confirmed with its defaults.
constexpr const char* kOpenSuppliers = R"(
open w_acp402
click st_6
expect window w_acp402
)";

// dx has to be selected before st_6 confirms the dialog, because the confirmed value decides
// whether the ledger is retrieved by supplier or by class.
constexpr const char* kOpenClasses = R"(
open w_acp402
select dx 供应商分类
click st_6
expect window w_acp402
)";

// Gives a readable marker instead of indexing past the end, so a comparison that expected a
// preview fails showing "(no preview)". The index counts previews from 0 in the order the script
// opened them.
std::string previewModify(const ScriptResult& r, std::size_t index = 0) {
    auto previews = events(r, "preview");
    if (previews.size() <= index) return "(no preview)";
    return previews[index]["s_modify"]["text"].get<std::string>();
}

class LedgerWindow : public LedgerDb {};

TEST_F(LedgerWindow, OpeningShowsTheSupplierStripWithItsHeadingAndTheChosenSuppliers) {
    // dm1 alone sets only the lower bound, so S003 qualifies as well. S002 brings three rows
    // (opening, January, year end) and S003 its opening row, which makes the four in dw_1.
    ScriptResult r = run(R"(
open w_acp402
type dm1 S002
click st_6
expect text dw_2.ckhmc_t 供应商名称
expect rows dw_2 1
expect rows dw_1 4
expect cell dw_1 1 cdwdm S002
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The nine rows are five for S001 (opening, three months, year end), three for S002 and one for
// S003. S002 stays when the box is ticked although its debit and credit cancel out: what counts is
// movement, not the balance. The credit total 1,800.00 is 1,000.00 + 500.00 + 300.00. The box also
// governs later picks, so S003 gives 0 rows while it is ticked and 1 once it is cleared.
TEST_F(LedgerWindow, TheStripsCheckBoxHidesUnitsWithoutMovementAndShowsThemAgain) {
    // S003 has no movement: its opening row alone, the ninth.
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
expect rows dw_1 9
change dw_2 bs 1
expect rows dw_1 8
expect rows dw_3 8
expect cell dw_1 8 cdwdm S002
expect cell dw_1 footer njzn1 记录数1/8（已筛选）
expect cell dw_1 summary ndfje 1,800.00
change dw_2 ckhmc S003
expect rows dw_1 0
change dw_2 ckhmc S002
expect rows dw_1 3
change dw_2 bs 0
expect rows dw_1 3
change dw_2 ckhmc S003
expect rows dw_1 1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(LedgerWindow, ByClassTheStripListsTheClassesUnderItsOpeningHeading) {
    // Confirming the dialog again through menu 1 replaces the heading, so each text is checked
    // right after its own st_6.
    ScriptResult r = run(std::string(kOpenClasses) + R"(
expect text dw_2.ckhmc_t 供应商分类说明
expect cell dw_1 1 cdwdm 临时
menu 1
click st_6
expect text dw_2.ckhmc_t 客户名称
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(LedgerWindow, PickingAUnitRetrievesItAloneOverTheSameMonthsAndClearingThePickChangesNothing) {
    ScriptResult r = run(R"(
open w_acp402
type rq1 2026/02
click st_6
row dw_2 1
change dw_2 ckhmc S001
expect cell dw_1 1 cdwdm S001
change dw_2 ckhmc ""
change dw_2 ckhmc "  "
expect cell dw_1 1 cdwdm S001
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp402_01");
    // One retrieval for the opening and one for the pick of S001. A third would mean that an empty
    // or blank pick had reached the database.
    ASSERT_EQ(args.size(), 2u);
    // An open supplier range travels as a single blank below and openSupplierBound() above, while
    // a pick puts the same code in both bounds. The typed month 2026/02 is passed as 202602, and
    // the untouched end month as 202612.
    EXPECT_EQ(args[0], ledgerArgs("供应商"_gbk, " ", openSupplierBound(), "202602", "202612"));
    EXPECT_EQ(args[1], ledgerArgs("供应商"_gbk, "S001", "S001", "202602", "202612"));
}

TEST_F(LedgerWindow, TheQueryRangeCommandShowsTheWholeNewRangeAgain) {
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
row dw_2 1
change dw_2 ckhmc S002
menu 1
type rq2 2026/06
click st_6
expect rows dw_2 1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp402_01");
    ASSERT_EQ(args.size(), 3u);
    // Entry 0 is the opening and entry 1 the pick of S002. The third must be back to the open
    // bounds, or the new range would still be narrowed to S002.
    EXPECT_EQ(args[2], ledgerArgs("供应商"_gbk, " ", openSupplierBound(), "202601", "202606"));
}

TEST_F(LedgerWindow, APreviewWithNoUnitPickedNamesTheMonthsAndAnEmptyUnit) {
    // The texts of dw_3 are read after the preview is closed, so the heading has to be set on the
    // window's own layout and not just in the preview.
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
preview
expect window w_sys_dwpreview
close
expect text dw_3.rq1 2026.01
expect text dw_3.rq2 2026.12
expect text dw_3.ckhmc ""
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(previewModify(r), R"(rq1.text = "2026.01"  rq2.text = "2026.12"  ckhmc.text = "")");
    auto previews = events(r, "preview");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0]["dw_datawindow_name"], "dw_3");
    EXPECT_EQ(previews[0]["view"], "d_acp402_01_print");
    // Text values are traced in the form traced() builds, whereas the control and view names are
    // plain strings and the type is a number, so each kind is compared in its own way.
    EXPECT_EQ(previews[0]["s_winname"], traced("w_acp402"));
    EXPECT_EQ(previews[0]["s_string"], traced("nop"));
    EXPECT_EQ(previews[0]["s_datawindow_syntax"], traced(""));
    EXPECT_EQ(previews[0]["i_datawindow_type"], 1);
}

TEST_F(LedgerWindow, APreviewNamesThePickedSupplierByItsName) {
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
row dw_2 1
change dw_2 ckhmc S002
preview
close
expect text dw_3.ckhmc 江南纸业
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(previewModify(r), R"(rq1.text = "2026.01"  rq2.text = "2026.12"  ckhmc.text = "江南纸业")");
}

// Supplier names holding what the modify syntax treats as special.
class LedgerOddNames : public LedgerDb {
  protected:
    void populate() override {
        // The base rows come first because both extra suppliers belong to class 一级, which is
        // created there.
        LedgerDb::populate();
        // Put into the modify string unescaped, this name would close the ckhmc text early and set
        // rq1 to 1999.01. The test therefore checks rq1 after the preview.
        supplier("S004", "ACME\" rq1.text = \"1999.01", "一级");
        // The tilde is the escape character itself and must be doubled: 甲~乙" has to come out as
        // 甲~~乙~".
        supplier("S005", "甲~乙\"", "一级");
    }
};

TEST_F(LedgerOddNames, APreviewShowsAnyNameAsItIsAndNothingElseChanges) {
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
row dw_2 1
change dw_2 ckhmc S004
preview
close
expect text dw_3.rq1 2026.01
change dw_2 ckhmc S005
preview
close
expect text dw_3.rq1 2026.01
expect text dw_3.rq2 2026.12
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(messages(r).empty());
    EXPECT_EQ(previewModify(r, 0),
              R"(rq1.text = "2026.01"  rq2.text = "2026.12"  ckhmc.text = "ACME~" rq1.text = ~"1999.01")");
    EXPECT_EQ(previewModify(r, 1), R"(rq1.text = "2026.01"  rq2.text = "2026.12"  ckhmc.text = "甲~~乙~"")");
}

TEST_F(LedgerWindow, APreviewNamesThePickedClassByItsCode) {
    // By class the heading takes the picked code 外协, not the description 加工 stored with it.
    ScriptResult r = run(std::string(kOpenClasses) + R"(
row dw_2 1
change dw_2 ckhmc 外协
preview
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(previewModify(r), R"(rq1.text = "2026.01"  rq2.text = "2026.12"  ckhmc.text = "外协")");
}

TEST_F(LedgerWindow, APickedCodeWithoutASupplierGivesAnEmptyName) {
    // A code that matches no supplier is not an error: the preview still opens, with an empty name
    // and no message. A look-up that fails is handled differently, see LedgerBrokenName.
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
row dw_2 1
change dw_2 ckhmc S404
expect rows dw_1 0
preview
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(previewModify(r), R"(rq1.text = "2026.01"  rq2.text = "2026.12"  ckhmc.text = "")");
    EXPECT_TRUE(messages(r).empty());
}

TEST_F(LedgerWindow, AfterANewRangeThePreviewNoLongerNamesTheEarlierPick) {
    // The new range covers all suppliers again, so a heading still naming S001 would mislabel the
    // rows.
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
row dw_2 1
change dw_2 ckhmc S001
menu 1
click st_6
preview
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(previewModify(r), R"(rq1.text = "2026.01"  rq2.text = "2026.12"  ckhmc.text = "")");
}

TEST_F(LedgerWindow, PrintConfirmedPrintsTheLayoutAndCancelledPrintsNothing) {
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
print
expect window w_sys_print_option
click cb_cancel
print
click cb_ok
expect window w_acp402
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto prints = events(r, "print", "control", "dw_3");
    // Without this check the loop below would pass on an empty list, even if the confirmed print
    // had produced nothing.
    ASSERT_FALSE(prints.empty());
    for (const auto& p : prints) EXPECT_EQ(p["view"], "d_acp402_01_print");
    EXPECT_TRUE(events(r, "print", "control", "dw_1").empty());
}

TEST_F(LedgerWindow, APrintNamesTheCurrentRangesMonthsWithOrWithoutAnEarlierPreview) {
    // The first print runs before any preview, so printing must fill the heading itself. The
    // second follows a changed range and a pick; texts left over from the earlier preview would
    // show as 2026.01 and an empty name.
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
print
click cb_ok
expect text dw_3.rq1 2026.01
expect text dw_3.rq2 2026.12
expect text dw_3.ckhmc ""
preview
close
menu 1
type rq1 2026/03
type rq2 2026/06
click st_6
row dw_2 1
change dw_2 ckhmc S002
print
click cb_ok
expect text dw_3.rq1 2026.03
expect text dw_3.rq2 2026.06
expect text dw_3.ckhmc 江南纸业
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(events(r, "print", "control", "dw_3").size(), 2u);
}

TEST_F(LedgerWindow, TheQueryCommandOffersTheLedgerGrid) {
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
query
expect window w_sys_query
click cb_cancel
expect window w_acp402
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(LedgerWindow, TheLedgerIsReadOnlyAndSharesItsRowsWithThePrintLayout) {
    // dw_3 has all nine rows although it never retrieves. Its row 2 is January of S001, right
    // after the opening row. The attempted change of the name in dw_1 must leave the old value in
    // place.
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
expect rows dw_3 9
expect cell dw_3 2 nkjy 1
row dw_1 2
change dw_1 cgysmc 改名
expect cell dw_1 2 cgysmc 华北钢材公司
rowclick dw_1 3
lock
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    // Only the ledger and the strip list went to the database; the layout was not retrieved.
    EXPECT_TRUE(retrievals(r, "d_acp402_01_print").empty());
}

}  // namespace
}  // namespace acp::testing_ledger

namespace acp::testing_ledger {
namespace {

// The supplier table answers every read of S002's name with an error.
class LedgerBrokenName : public LedgerDb {
  protected:
    void SetUp() override {
        // The base set-up has to run first: it creates and fills the table that is renamed here
        // and replaced by a view of the same name.
        LedgerDb::SetUp();
        exec("ALTER TABLE sysc12 RENAME TO sysc12_rows");
        // In SQLite, abs() of the smallest 64-bit integer raises an integer overflow error. The
        // CASE reaches it just for S002, so names of other suppliers can still be read.
        exec(
            "CREATE VIEW sysc12 AS SELECT cgysdm, CASE WHEN cgysdm = 'S002' THEN abs(-9223372036854775808) "
            "ELSE cgysmc END AS cgysmc, cgyslx FROM sysc12_rows");
    }
};

TEST_F(LedgerBrokenName, AFailedNameLookUpIsReportedAndOpensNoPreview) {
    // The upper bound S001 keeps S002 out of the opening retrieval, so the window opens normally
    // and the broken name comes into play only with the pick.
    ScriptResult r = run(R"(
open w_acp402
type dm2 S001
click st_6
row dw_2 1
change dw_2 ckhmc S002
preview
expect window w_acp402
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(events(r, "preview").empty());
    auto texts = messages(r);
    ASSERT_FALSE(texts.empty());
    // Only the last message is compared, which leaves room for others raised before the preview
    // command.
    EXPECT_EQ(texts.back(), "查找crmc01c参数信息失败！");
}

}  // namespace
}  // namespace acp::testing_ledger
