// The balance query-range dialog: defaults, normalisation, reopening, the Enter chain and look-ups,
// seen through the report that opens it.
#include <gtest/gtest.h>

#include <functional>

#include "module/supplier_balance/w_acp403_01.h"
#include "tests/module/balance_fixture.h"

namespace acp::testing_balance {
namespace {

using nlohmann::json;

// Checks the balance dialog from two sides. BalanceDialog runs scripts in which opening w_acp403
// brings the dialog up first, st_6 confirms it, st_7 cancels it and menu 1 opens it again from the
// report; the outcome is read from the traced retrieval arguments and messages. BalanceDialogAlone
// opens the dialog in this process with a record and reads back the record left in the session's
// message. Both use the suppliers and classes that BalanceDb seeds, so expected codes and look-up
// results depend on that data.
class BalanceDialog : public BalanceDb {
  protected:
    // The arguments of the report's only retrieval.
    json onlyRetrieval(const ScriptResult& r) {
        auto args = retrievals(r, "d_acp403_01");
        // EXPECT rather than ASSERT, because an ASSERT returns void and this function returns a
        // value. With no retrieval the caller gets a null json, so its own comparison fails
        // instead of reading past the end.
        EXPECT_EQ(args.size(), 1u);
        return args.empty() ? json() : args[0];
    }
};

// One run of the dialog and the first five arguments it must lead to. Codes are in GBK, as the
// report passes them, and months are six digits without the slash.
struct RangeCase {
    const char* name;
    const char* script;  // lines between opening the report and OK
    std::string dx, dm1, dm2, rq1, rq2;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class BalanceDialogRanges : public BalanceDialog, public ::testing::WithParamInterface<RangeCase> {};

// No case touches ye1 or ye2, so both bounds are expected to stay open in each of them.
TEST_P(BalanceDialogRanges, NormaliseTheRangeOnOk) {
    const RangeCase& c = GetParam();
    // A case without script lines leaves a blank line between the two commands, which the script
    // runner has to accept.
    ScriptResult r =
        run(std::string("open w_acp403\n") + c.script + "\nclick st_6\nexpect window w_acp403\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(onlyRetrieval(r), reportArgs(c.dx, c.dm1, c.dm2, c.rq1, c.rq2, kLowest, kHighest));
}

// An upper code left alone, or typed as blanks only, turns into openSupplierBound(). Emptied
// months widen to 190001 and 207906, while typed ones only lose the slash: 2025/07 becomes 202507.
INSTANTIATE_TEST_SUITE_P(
    Ok, BalanceDialogRanges,
    ::testing::Values(RangeCase{"SuppliersByDefault", "", "供应商"_gbk, " ", openSupplierBound(), "202601",
                                "202612"},
                      RangeCase{"ClassesByDefault", "select dx 供应商分类", "供应商分类"_gbk, "",
                                openSupplierBound(), "202601", "202612"},
                      RangeCase{"BlanksAroundCodesAreRemoved", "type dm1 \"  S001 \"\ntype dm2 \"   \"",
                                "供应商"_gbk, "S001", openSupplierBound(), "202601", "202612"},
                      RangeCase{"EmptyMonthsOpenTheMonthRange", "type rq1 \"\"\ntype rq2 \"\"", "供应商"_gbk,
                                " ", openSupplierBound(), "190001", "207906"},
                      RangeCase{"TypedMonthsDropTheSlash", "type rq1 2025/07\ntype rq2 2026/03", "供应商"_gbk,
                                " ", openSupplierBound(), "202507", "202603"}),
    [](const ::testing::TestParamInfo<RangeCase>& p) { return p.param.name; });

// The boxes are refilled from the normalised criteria, not from what was typed: 12.5 returns as
// 12.50, and the untouched dm1 returns as the single blank it was stored as. The upper bound put
// in for an empty dm2 is hidden again.
TEST_F(BalanceDialog, ReopeningShowsTheStoredCriteriaWithTheDefaultUpperCodeBlank) {
    ScriptResult r = run(R"(
open w_acp403
type ye1 12.5
type rq2 2026/06
click st_6
menu 1
expect window w_acp403_01
expect text dx 供应商
expect text dm1 " "
expect text dm2 ""
expect text ye1 12.50
expect text ye2 0.00
expect text rq1 2026/01
expect text rq2 2026/06
click st_7
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// Each st_6 and the final st_7 cause a retrieval, four in all. Between them one criterion changes
// at a time, so a value lost on reopening would show up in the next argument list.
TEST_F(BalanceDialog, ReopeningKeepsAOneClassRangeAndBlanksOnlyTheKindsOwnUpperDefault) {
    ScriptResult r = run(R"(
open w_acp403
select dx 供应商分类
type dm1 临时
type dm2 临时
click st_6
menu 1
expect text dx 供应商分类
expect text dm1 临时
expect text dm2 临时
type rq1 2026/02
click st_6
menu 1
type dm2 ""
click st_6
menu 1
expect text dm2 ""
click st_7
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp403_01");
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0],
              reportArgs("供应商分类"_gbk, "临时"_gbk, "临时"_gbk, "202601", "202612", kLowest, kHighest));
    EXPECT_EQ(args[1],
              reportArgs("供应商分类"_gbk, "临时"_gbk, "临时"_gbk, "202602", "202612", kLowest, kHighest));
    EXPECT_EQ(args[2], reportArgs("供应商分类"_gbk, "临时"_gbk, openSupplierBound(), "202602", "202612",
                                  kLowest, kHighest));
    // Cancelling the last reopening retrieves again with the criteria of the OK before it.
    EXPECT_EQ(args[3], args[2]);
}

// The lower code box starts out empty here, although confirming it untouched retrieves with a
// single blank, as the SuppliersByDefault case shows.
TEST_F(BalanceDialog, FirstOpeningOffersSuppliersOverTheAccountingPeriod) {
    ScriptResult r = run(R"(
open w_acp403
expect focus dx
expect text dx 供应商
expect text rq1 2026/01
expect text rq2 2026/12
expect text dm1 ""
click st_7
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// Enter looks the code up before moving the focus from dm1 to dm2 and on to ye1. S999 is not among
// the seeded suppliers, so the focus stays in dm2 until S003 replaces it.
TEST_F(BalanceDialog, ALookedUpCodeMovesOnAndAnUnknownOneStays) {
    ScriptResult r = run(R"(
open w_acp403
type dm1 S002
key dm1 enter
expect focus dm2
type dm2 S999
key dm2 enter
expect focus dm2
type dm2 S003
key dm2 enter
expect focus ye1
click st_6
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto messages = events(r, "message");
    // Only S999 may raise a message; the two known codes pass silently.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], traced("所输【 供应商代码 】不存在"_gbk));
    EXPECT_EQ(messages[0]["caption"], traced("提示"_gbk));
    EXPECT_EQ(onlyRetrieval(r)[1], traced("S002"));
    EXPECT_EQ(onlyRetrieval(r)[2], traced("S003"));
}

// S001 exists as a supplier but not as a class, so its rejection shows that dx decides which table
// is searched. The message names the class as well.
TEST_F(BalanceDialog, ClassCodesAreLookedUpAmongTheClasses) {
    ScriptResult r = run(R"(
open w_acp403
select dx 供应商分类
type dm1 S001
key dm1 enter
expect focus dm1
type dm1 普通
key dm1 enter
expect focus dm2
click st_7
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto messages = events(r, "message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], traced("所输【 供应商分类 】不存在"_gbk));
}

// The edits made before st_7 must not reach the stored criteria, including the switch of dx to
// classes. Closing the second reopening with close counts as cancelling too, which gives the third
// retrieval.
TEST_F(BalanceDialog, CancelOnAReopeningKeepsThePreviousCriteria) {
    ScriptResult r = run(R"(
open w_acp403
type dm1 S002
type ye1 1
click st_6
menu 1
type dm1 S001
type ye1 99
select dx 供应商分类
click st_7
menu 1
expect text dx 供应商
expect text dm1 S002
expect text ye1 1.00
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp403_01");
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[1], args[0]);
    EXPECT_EQ(args[2], args[0]);
    // Index 5 is the lower balance bound in the order of reportArgs; the typed 1 arrives with two
    // decimals.
    EXPECT_EQ(args[0][5], "1.00");
}

// The dialog opened directly with a record, the user's part played by `act` while it is open.
class BalanceDialogAlone : public BalanceHost {
  protected:
    // Opens w_acp403_01 with `record`; returns the record it handed back.
    us_acr402_01 openDialog(const us_acr402_01& record, std::function<void(w_acp403_01&)> act) {
        // The handler refers to this call's own act, so it is good only until openDialog returns;
        // each call installs a new one. The cast passes over modal windows of other types.
        presenter.onModal = [&act](Window& w) {
            if (auto* dialog = dynamic_cast<w_acp403_01*>(&w)) act(*dialog);
        };
        Session& s = start();
        s.openWithParm("w_acp403_01", record);
        // The pointer form of any_cast gives null instead of throwing when the message holds
        // another type, so a wrong result is a test failure and not an exception.
        auto* returned = std::any_cast<us_acr402_01>(&s.message.powerObjectParm);
        EXPECT_TRUE(returned);
        return returned ? *returned : us_acr402_01{};
    }
};

// dx has to be cleared by hand because the dialog fills in a default. Cancelling a first opening
// hands back qx as 0, whereas cancelling a reopening gives 1.
TEST_F(BalanceDialogAlone, OkWithoutAnObjectAsksForOneAndKeepsTheDialogOpen) {
    bool stayedOpen = false;
    us_acr402_01 back = openDialog({}, [&](w_acp403_01& d) {
        d.dx.setText("");
        d.st_6.click();
        // Has to be read before st_7 is clicked, since that click closes the dialog.
        stayedOpen = !d.isClosed();
        d.st_7.click();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(presenter.messageTexts, std::vector<std::string>{"请选择【 供应商对象 】!"_gbk});
    EXPECT_EQ(back.kg, 0);
    EXPECT_EQ(back.qx, 0);
    EXPECT_EQ(back.dx, std::string());
}

// The look-up does its own check for a missing object, with a text different from the one the OK
// button shows.
TEST_F(BalanceDialogAlone, ALookUpWithoutAnObjectAsksForOne) {
    openDialog({}, [&](w_acp403_01& d) {
        d.dx.setText("");
        d.dm1.typeText("S001");
        d.dm1.pressKey(kKeyEnter);
    });
    EXPECT_EQ(presenter.messageTexts, std::vector<std::string>{"请输入【 客户对象 】！"_gbk});
}

// Both openings pass the same record apart from times: with 1 the dialog ignores the stored range
// and shows its defaults, with 2 it shows what it received.
TEST_F(BalanceDialogAlone, AReceivedRangeIsShownOnlyOnAReopening) {
    us_acr402_01 stored;
    stored.dx = "供应商分类"_gbk;
    stored.dm1 = std::string(" ");
    stored.dm2 = openSupplierBound();
    stored.rq1 = std::string("190001");
    stored.rq2 = std::string("207906");
    stored.kg = 1;
    stored.times = 1;
    std::string dx, dm1, rq1, ye1;
    openDialog(stored, [&](w_acp403_01& d) {
        dx = utf8(d.dx.text());
        dm1 = d.dm1.text();
        rq1 = d.rq1.text();
    });
    EXPECT_EQ(dx, "供应商");
    EXPECT_EQ(dm1, "");
    EXPECT_EQ(rq1, "2026/01");

    // From here on the record counts as a reopening, so the stored class range replaces the
    // defaults.
    stored.times = 2;
    std::string dm2, rq2, ye2;
    us_acr402_01 back = openDialog(stored, [&](w_acp403_01& d) {
        dx = utf8(d.dx.text());
        dm1 = d.dm1.text();
        dm2 = d.dm2.text();
        rq1 = d.rq1.text();
        rq2 = d.rq2.text();
        ye1 = d.ye1.text();
        d.st_7.click();
    });
    EXPECT_EQ(dx, "供应商分类");
    EXPECT_EQ(dm1, " ");
    EXPECT_EQ(dm2, "");
    EXPECT_EQ(rq1, "1900/01");
    EXPECT_EQ(rq2, "2079/06");
    EXPECT_EQ(ye1, "");  // a null bound shows an empty box
    // Cancel on a reopening: go ahead with the range exactly as received.
    EXPECT_EQ(back.qx, 1);
    // The box showed this bound as empty, yet the record still carries it, so cancelling must not
    // rebuild the range from the boxes.
    EXPECT_EQ(back.dm2, openSupplierBound());
    EXPECT_EQ(back.ye1, std::nullopt);
}

}  // namespace
}  // namespace acp::testing_balance
