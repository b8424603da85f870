// The payable documents inquiry window: its list, commands, drill-downs and preview.
#include <gtest/gtest.h>

#include "host/runtime/text.h"
#include "tests/module/payables_fixture.h"

namespace acp::testing_payables {
namespace {

using nlohmann::json;

// Strings in the recorded events are compared as an object holding the readable text and the hex
// of the GBK bytes, so a wrong encoding fails too.
json text(const std::string& gbkBytes) {
    return {{"text", utf8(gbkBytes)}, {"gbk", hex(gbkBytes)}};
}

// The list of everything: the dialog confirmed with its defaults cleared.
constexpr const char* kOpenAll = R"(
open w_acp401
type djrqbegin ""
type djrqend ""
click cb_1
)";

// Tests run a script against the rows of SetUp, adding rows of their own before run(), and then
// read the recorded events for details such as the arguments of a retrieval or the record given to
// a pop-up.
class PayablesWindow : public PayablesDb {
  protected:
    void SetUp() override {
        PayablesDb::SetUp();
        // P001 has its own voucher 12; P002 none. Both are settled by records carrying 15 and 18,
        // entered out of date order, beside records that must not count.
        add(Document{1, "P001", "2024-03-05", "S001", 100000, 40000, 12});
        add(Document{2, "P002", "2024-04-10", "S002", 50000, 50000, 0});
        add(Document{3, "P003", "2024-05-01", "S002", 30000, 30000, 0});
        // R001 is on the receivable side; counted by mistake, it would lift the list's totals from
        // 1,800.00 and 1,200.00 to 2,500.00 and 1,900.00.
        add(Document{4, "R001", "2024-03-06", "S001", 70000, 70000, 0, "1"});
        // P003 gets no settlement and has no voucher of its own, which the tests of the empty
        // cases rely on.
        for (const char* doc : {"P001", "P002"}) {
            add(Settlement{"PO", doc, "2", 18, "2024-06-01"});
            add(Settlement{"PO", doc, "2", 15, "2024-05-01"});
            add(Settlement{"PO", doc, "2", 0, "2024-05-15"});
            // The vouchers 77, 88 and 99 occur nowhere else, so a record wrongly let in by its
            // status, class or side can be told by its number in the voucher list.
            add(Settlement{"PO", doc, "2", 77, "2024-05-20", "1"});
            add(Settlement{"RO", doc, "2", 88, "2024-05-21"});
            add(Settlement{"PO", doc, "1", 99, "2024-05-22"});
        }
    }
    // The record handed to a host pop-up.
    static json popupRecord(const ScriptResult& r, const std::string& window) {
        auto popups = events(r, "popup", "window", window);
        // A second pop-up of the same window fails here, so a test that opens one repeatedly reads
        // the events directly. With no pop-up, an empty value is returned instead of reading
        // popups[0].
        EXPECT_EQ(popups.size(), 1u) << window;
        return popups.empty() ? json() : popups[0]["record"];
    }
};

// The amounts add up as 1,000.00 + 500.00 + 300.00 and the balances as 400.00 + 500.00 + 300.00.
// The footer shows the current row over the row count, so it must follow the move to row 2.
TEST_F(PayablesWindow, ListsThePayableDocumentsWithCounterAndTotals) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
expect rows dw_1 3
expect cell dw_1 1 cdjh P001
expect cell dw_1 1 nje 1,000.00
expect cell dw_1 1 ckhmc 华北钢材公司
expect cell dw_1 summary nje 1,800.00
expect cell dw_1 summary nye 1,200.00
expect cell dw_1 footer cdjh 记录数1/3
row dw_1 2
expect cell dw_1 footer cdjh 记录数2/3
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(PayablesWindow, AnEmptyListCountsNoRows) {
    // No document here belongs to S009. Without a current row, menu commands 2 to 4 leave the
    // inquiry on top, while a double-click on row 0 still opens the detail window.
    ScriptResult r = run(R"(
open w_acp401
type khdm1 S009
click cb_1
expect rows dw_1 0
expect cell dw_1 footer cdjh 记录数0/0
menu 2
menu 3
menu 4
expect window w_acp401
dblclick dw_1 0
expect window w_acp401_02
expect rows dw_1 0
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(events(r, "popup").empty());
    // Only the double-click opens the detail, with an empty key.
    auto details = events(r, "retrieve", "view", "d_acp401_02");
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0]["args"], json::array({text("")}));
}

TEST_F(PayablesWindow, VouchersOfADocumentWithItsOwnVoucherComeFirst) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
row dw_1 1
menu 4
expect window w_acr_poppz
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    json record = popupRecord(r, "w_acr_poppz");
    EXPECT_EQ(record["npzid"], 12);
    // The document's own 12 leads; then 15 of 2024-05-01 precedes 18 of 2024-06-01, although 18
    // was entered first.
    EXPECT_EQ(record["id"], json::array({12, 15, 18}));
    auto lookups = events(r, "retrieve", "view", "d_acp401_01_03");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0]["args"], json::array({text("PO"), text("P001"), 1}));
}

TEST_F(PayablesWindow, VouchersOfADocumentWithoutVoucherStartAtTheFirstSettlement) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
row dw_1 2
menu 4
expect window w_acr_poppz
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    json record = popupRecord(r, "w_acr_poppz");
    // P002 stores voucher 0, which counts as none: it is left out of the list, and npzid falls to
    // 15, the voucher of the earliest settlement.
    EXPECT_EQ(record["npzid"], 15);
    EXPECT_EQ(record["id"], json::array({15, 18}));
}

TEST_F(PayablesWindow, NoVoucherAnywhereOpensNothing) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
row dw_1 3
menu 4
expect window w_acp401
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    // This command ends silently, unlike menu 2 on the same row, which gives a message.
    EXPECT_TRUE(events(r, "popup").empty());
    EXPECT_TRUE(events(r, "message").empty());
}

TEST_F(PayablesWindow, SettlementsAreAskedForWithTheDocumentOfTheCurrentRow) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
row dw_1 1
menu 2
expect window w_acr_popjs
close
expect window w_acp401
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    json record = popupRecord(r, "w_acr_popjs");
    // The pop-up gets RO, whereas the voucher lookup for the same document passes PO, so the two
    // values are not interchangeable.
    EXPECT_EQ(record["cdjlb"], text("RO"));
    EXPECT_EQ(record["cdjh"], text("P001"));
    EXPECT_EQ(record["cdwdm"], text("S001"));
    EXPECT_EQ(record["csfbs"], text("2"));
    EXPECT_EQ(record["cysd"], text("2"));
    EXPECT_EQ(record["ndjye"], "400.00");
    // The check looks for the year alone, so the date's format is left open.
    EXPECT_NE(record["cdjrq"]["text"].get<std::string>().find("2024"), std::string::npos);
}

// P001 of S003 (id 5) repeats the first document's number with a voucher of its own: the number's
// settlements and their vouchers are the first document's alone.
TEST_F(PayablesWindow, ADocumentRepeatingANumberHasNoneOfTheFirstDocumentsSettlements) {
    // This document is listed in row 4. Its own voucher 31 lets menu 4 open a pop-up, whose list
    // then shows that 15 and 18 are absent.
    add(Document{5, "P001", "2024-07-01", "S003", 20000, 20000, 31});
    ScriptResult r = run(std::string(kOpenAll) + R"(
row dw_1 4
menu 2
expect window w_acp401
menu 4
expect window w_acr_poppz
close
row dw_1 1
menu 2
expect window w_acr_popjs
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto messages = events(r, "message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], text("此记录没有结算单！"_gbk));
    auto popups = events(r, "popup");
    // The first record is the settlement request for row 4, recorded even though the user ends up
    // with the message and the inquiry window. In settlement records id is one document id; in
    // voucher records it is an array of vouchers.
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(popups[0]["record"]["id"], 5);
    EXPECT_EQ(popups[1]["record"]["id"], json::array({31}));
    EXPECT_EQ(popups[2]["record"]["id"], 1);
}

TEST_F(PayablesWindow, ADocumentWithoutSettlementSaysSo) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
row dw_1 3
menu 2
expect window w_acp401
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto messages = events(r, "message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], text("此记录没有结算单！"_gbk));
    EXPECT_FALSE(messages[0]["caption"]["text"].get<std::string>().empty());
}

TEST_F(PayablesWindow, TheDocumentListIsReadOnly) {
    // An edited amount would change the totals, an edited number what 单据 opens.
    ScriptResult r = run(std::string(kOpenAll) + R"(
row dw_1 2
change dw_1 nje 99999
change dw_1 cdjh X999
expect cell dw_1 2 cdjh P002
expect cell dw_1 summary nje 1,800.00
menu 3
expect window w_acp401_02
expect cell dw_1 1 cdjh P002
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(PayablesWindow, TheDocumentCommandAndTheDoubleClickShowTheCurrentDocumentReadOnly) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
row dw_1 2
menu 3
expect window w_acp401_02
expect rows dw_1 1
expect cell dw_1 1 cdjh P002
expect cell dw_1 summary nje 500.00
change dw_1 cdjh X999
expect cell dw_1 1 cdjh P002
key cb_1 esc
expect window w_acp401
dblclick dw_1 1
expect window w_acp401_02
expect cell dw_1 1 cdjh P001
close
expect window w_acp401
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto details = events(r, "retrieve", "view", "d_acp401_02");
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0]["args"], json::array({text("P002")}));
    // Row 2 was current before the double-click on row 1, so P001 here shows that the key follows
    // the row clicked.
    EXPECT_EQ(details[1]["args"], json::array({text("P001")}));
}

TEST_F(PayablesWindow, AReceivableDocumentNumberShowsNoRowInTheDetailWindow) {
    // R001 exists but is receivable; the detail window still opens, with no rows, and does the
    // same for an empty number.
    ScriptResult r = run(R"(
open w_acp401_02 R001
expect window w_acp401_02
expect rows dw_1 0
close
open w_acp401_02 ""
expect rows dw_1 0
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(PayablesWindow, PreviewHandsTheListsReportWithItsTitle) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
preview
expect window w_sys_dwpreview
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto previews = events(r, "preview");
    ASSERT_EQ(previews.size(), 1u);
    const json& record = previews[0];
    EXPECT_EQ(record["i_datawindow_type"], 1);
    EXPECT_EQ(record["dw_datawindow_name"], "dw_print");
    EXPECT_EQ(record["view"], "d_acp401_01_print");
    EXPECT_EQ(record["s_datawindow_syntax"], text(""));
    EXPECT_EQ(record["s_title"], text("应付单查询结果"_gbk));
    EXPECT_EQ(record["s_winname"], text("w_acp401"));
}

TEST_F(PayablesWindow, PrintAsksForOptionsThenPrintsTheListAsAReportOfThePeriod) {
    // The period takes in P001 of 2024-03-05 and P002 of 2024-04-10 and leaves out P003, dated one
    // day after its end.
    ScriptResult r = run(R"(
open w_acp401
type djrqbegin 20240301
type djrqend 20240430
click cb_1
expect rows dw_1 2
print
expect window w_sys_print_option
expect text st_view "打印全部 1 页"
click cb_cancel
print
click cb_ok
expect window w_acp401
expect rows dw_print 2
expect text dw_print.t_period "单据日期：2024/03/01 至 2024/04/30"
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    // Cancelled once, confirmed once: one print, of the report layout over the list's rows.
    auto prints = events(r, "print");
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0]["control"], "dw_print");
    EXPECT_EQ(prints[0]["view"], "d_acp401_01_print");
    EXPECT_TRUE(retrievals(r, "d_acp401_01_print").empty());
}

TEST_F(PayablesWindow, TheFilterAndSortWindowTakesTheHeadingsTheUserSeesAndListsThem) {
    // The first filter drops P003, whose 300.00 is not above 400, and the ascending sort puts P002
    // with 500.00 before P001 with 1,000.00. Reopening the window must show the headings as typed,
    // including the quoted one. The second sort mixes a heading with the column name nje, and both
    // are accepted.
    ScriptResult r = run(std::string(kOpenAll) + R"(
query
expect window w_sys_query
select ddlb_column 金额
expect text sle_filter 金额
type sle_filter "金额 > 400 and 余额>0 and 供应商名称 <> '金额'"
type sle_sort "金额 A"
click cb_ok
expect window w_acp401
expect rows dw_1 2
expect cell dw_1 1 cdjh P002
expect cell dw_1 2 cdjh P001
query
expect text sle_filter "金额 > 400 and 余额>0 and 供应商名称 <> '金额'"
expect text sle_sort "金额 A"
type sle_filter ""
type sle_sort "单据号 D, nje"
click cb_ok
expect rows dw_1 3
expect cell dw_1 1 cdjh P003
query
type sle_sort 金额x
click cb_ok
expect window w_sys_query
click cb_cancel
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    // A word that only begins with a heading is no heading: the view names what it did not know.
    const auto shown = messages(r);
    // The rejected sort gives the one message of the whole script and keeps the query window open
    // until it is cancelled.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("金额x"), std::string::npos) << shown[0];
}

}  // namespace
}  // namespace acp::testing_payables
