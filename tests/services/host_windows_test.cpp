// The host pop-ups and the data-view control's events.
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "host/services/host_window_classes.h"

namespace acp::testing_services {
namespace {

// Opens windows through a session on a test database and checks what came back: the values read
// from controls, the session's return message, the presenter's recorded calls and the trace. The
// pop-up tests insert their rows first, call connect(), hand inWindow a callback that works the
// window and closes it, and only then call openWithParm. The data-view tests take an already open
// window from openConfirmed and drive its dw_1 directly, so the events they expect come from calls
// such as clickRow or changeCell.
class HostWindowsTest : public FrameTest {
  protected:
    // The amount is fixed because the tests vary only the columns that decide whether a settlement
    // is listed and where.
    void settlement(long id, const char* cdjlb, const char* cdjh, const char* csfbs, const char* czcbs,
                    long npzid, const char* date) {
        exec(
            "INSERT INTO acpb02 (id, cdjlb, cdjh, csfbs, czcbs, npzid, djzrq, njfje) "
            "VALUES (:id, :l, :h, :s, :z, :p, :d, 12345)",
            {{"id", id}, {"l", cdjlb}, {"h", cdjh}, {"s", csfbs}, {"z", czcbs}, {"p", npzid}, {"d", date}});
    }
    // The payable document of `cdjh` whose settlements the pop-up shows, id 1 as the record says.
    void document(const char* cdjh) {
        exec(
            "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) "
            "VALUES (1, :h, '2024-03-01 00:00:00', 'S001', 50000, 50000, '2')",
            {{"h", cdjh}});
    }
    us_acr_popjs popjs(const char* cdjh) {
        us_acr_popjs r;
        // The record says RO while the settlement rows carry PO, so a lookup that compared the two
        // directly would find nothing.
        r.cdjlb = "RO";
        r.cdjh = cdjh;
        r.cdjrq = "2024/03/01";
        r.cdwdm = "S001";
        r.csfbs = "2";
        r.cysd = "2";
        // 50000 with two decimals is 500.00, the text the trace is expected to hold.
        r.ndjye = Decimal(50000, 2);
        r.id = 1;
        return r;
    }
};

TEST_F(HostWindowsTest, TheSettlementPopUpShowsTheDocumentsValidPayableSettlements) {
    settlement(1, "PO", "D001", "2", "0", 15, "2024-03-02 00:00:00");
    settlement(2, "PO", "D001", "2", "1", 16, "2024-03-03 00:00:00");  // cancelled record
    settlement(3, "PO", "D001", "1", "0", 17, "2024-03-04 00:00:00");  // receivable side
    // Inserted last but dated a day before id 1, so the expected order 18, 15 follows the dates;
    // insertion order would give 15, 18.
    settlement(4, "PO", "D001", "2", "0", 18, "2024-03-01 00:00:00");
    document("D001");
    connect();
    std::vector<long> vouchers;
    inWindow([&](Window& p) {
        auto& dw = control<uo_dw_d>(p, "dw_1");
        // Rows count from 1, so the loop includes rowCount() itself.
        for (long r = 1; r <= dw.rowCount(); ++r)
            vouchers.push_back(static_cast<long>(*dw.getItemNumber(r, "npzid")));
        p.closeWindow();
    });
    session->openWithParm("w_acr_popjs", popjs("D001"));
    EXPECT_EQ(vouchers, (std::vector<long>{18, 15}));
    // Closing the window by hand leaves no answer, which keeps it distinct from the "1" returned
    // when there is nothing to show.
    EXPECT_FALSE(session->message.stringParm.has_value());
    auto popups = trace.of("popup");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]["window"], "w_acr_popjs");
    EXPECT_EQ(popups[0]["record"]["cdjlb"], traceText("RO"));
    EXPECT_EQ(popups[0]["record"]["cdjrq"], traceText("2024/03/01"));
    EXPECT_EQ(popups[0]["record"]["ndjye"], "500.00");
    // popjs() never sets this field, and an unset field is traced as null.
    EXPECT_EQ(popups[0]["record"]["field5"], nullptr);
}

TEST_F(HostWindowsTest, TheSettlementPopUpAnswersOneAtOnceWhenThereAreNone) {
    // The only settlement is a cancelled one, so the list comes out empty although a row exists
    // for D001.
    settlement(1, "PO", "D001", "2", "1", 15, "2024-03-02 00:00:00");
    document("D001");
    connect();
    session->openWithParm("w_acr_popjs", popjs("D001"));
    EXPECT_EQ(session->message.stringParm, "1");
    // No callback is registered here because the window must never reach its modal run; the pop-up
    // is still traced once.
    EXPECT_TRUE(presenter.modalRuns.empty());
    EXPECT_EQ(trace.of("popup").size(), 1u);
}

TEST_F(HostWindowsTest, TheVoucherPopUpShowsTheFirstVoucherFirstAndEachOnce) {
    for (long id : {12, 15}) {
        exec("INSERT INTO gl_pz (npzid, dpzrq, cpzzdm, npzh) VALUES (:id, '2024-03-05 00:00:00', 'JZ', :n)",
             {{"id", id}, {"n", id + 100}});
        exec("INSERT INTO gl_pzmx (npzid, nxh, czymc, ckmdm, njfje) VALUES (:id, 1, 'x', '2121', 1000)",
             {{"id", id}});
    }
    connect();
    std::vector<std::int64_t> order;
    std::string first, second;
    inWindow([&](Window& p) {
        // The cast is unchecked, so this callback is valid only for w_acr_poppz.
        auto& pz = static_cast<w_acr_poppz&>(p);
        order = pz.vouchers;
        first = utf8(pz.st_title.text());
        pz.cb_next.click();
        second = utf8(pz.st_title.text());
        pz.cb_close.click();
    });
    us_gld_read r;
    // 12 is given twice and 15 is the voucher to start on: the window lists 15, then 12 once,
    // hence "1/2" in the first title.
    r.id = {12, 15, 12};
    r.npzid = 15;
    session->openWithParm("w_acr_poppz", r);
    EXPECT_EQ(order, (std::vector<std::int64_t>{15, 12}));
    EXPECT_NE(first.find("1/2"), std::string::npos);
    EXPECT_NE(first.find("JZ-115"), std::string::npos);
    EXPECT_NE(second.find("JZ-112"), std::string::npos);
    auto popups = trace.of("popup");
    ASSERT_EQ(popups.size(), 1u);
    // The trace keeps the record as it was passed, with the repeated 12, not the reduced list the
    // window works from.
    EXPECT_EQ(popups[0]["record"], (nlohmann::json{{"id", {12, 15, 12}}, {"npzid", 15}}));
}

TEST_F(HostWindowsTest, DataViewControlsTraceRetrievalsAndRaiseRowEvents) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    auto retrieves = trace.of("retrieve");
    ASSERT_EQ(retrieves.size(), 1u);
    EXPECT_EQ(retrieves[0]["control"], "dw_1");
    EXPECT_EQ(retrieves[0]["view"], "d_test_suppliers");
    std::vector<std::string> log;
    w->dw_1.on("clicked", [&](EventArgs& a) { log.push_back("clicked " + std::to_string(a.row)); });
    w->dw_1.on("doubleclicked", [&](EventArgs& a) {
        // Reading getRow() inside the handler proves that row 3 is already current when the event
        // is raised.
        log.push_back("doubleclicked " + std::to_string(a.row) + " current " +
                      std::to_string(w->dw_1.getRow()));
    });
    w->dw_1.clickRow(2);
    EXPECT_EQ(w->dw_1.getRow(), 2);
    w->dw_1.doubleClickRow(3);
    // There is no "clicked 3": a double click raises only its own event.
    EXPECT_EQ(log, (std::vector<std::string>{"clicked 2", "doubleclicked 3 current 3"}));
}

TEST_F(HostWindowsTest, AChangedCellTakesTheValueUnlessTheHandlerRejectsIt) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    std::string column;
    w->dw_1.on("itemchanged", [&](EventArgs& a) {
        column = a.column + "=" + a.data;
        // A result of 1 refuses the new value; left alone, the edit goes through.
        if (a.data == "no") a.result = 1;
    });
    w->dw_1.changeCell(1, "cgysmc", "no");
    EXPECT_EQ(column, "cgysmc=no");
    // The refused edit leaves the retrieved name in the cell, compared here in GBK.
    EXPECT_EQ(w->dw_1.getItemString(1, "cgysmc"), "华北钢材公司"_gbk);
    w->dw_1.changeCell(1, "cgysmc", "yes");
    EXPECT_EQ(w->dw_1.getItemString(1, "cgysmc"), "yes");
    EXPECT_EQ(w->dw_1.getColumnName(), "cgysmc");
}

TEST_F(HostWindowsTest, ADatabaseErrorIsShownWithTheGlobalCaptionAndTheDatabasesText) {
    // SQLite's text is UTF-8: Chinese in it reaches the message box as the same characters.
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    const char* tables[] = {"no_such_table", "供应商旧表"};
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        // Without this the second pass would also count the first table's message.
        presenter.messages.clear();
        ViewDef bad = supplierList();
        // Hex gives each table its own view name in plain ASCII, even for the Chinese one.
        bad.name = std::string("d_test_bad_") + hex(table);
        bad.retrieval = std::string("select cgysdm, cgysmc from ") + table;
        // The replacement select has no parameters, which matches the empty list given to
        // retrieve.
        bad.args.clear();
        ASSERT_EQ(catalog.add(bad), "");
        ASSERT_TRUE(w->dw_1.setDataObject(bad.name));
        EXPECT_EQ(w->dw_1.retrieve({}), -1);
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0].caption, "提示");
        EXPECT_EQ(presenter.messages[0].text,
                  std::string("读取数据失败，列表已清空。请重新查询；仍然失败时请联系系统管理员。\n"
                              "数据库信息：no such table: ") +
                      table);
    }
}

TEST_F(HostWindowsTest, PrintingGoesToThePresenterAndIsTraced) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->dw_1.print(true));
    ASSERT_EQ(presenter.printed.size(), 1u);
    // Comparing addresses shows that the presenter gets the control itself, not a copy.
    EXPECT_EQ(presenter.printed[0], &w->dw_1);
    auto prints = trace.of("print");
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0]["control"], "dw_1");
}

}  // namespace
}  // namespace acp::testing_services
