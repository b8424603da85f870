/*
 * Supplies a supplier list view, a result window over it, the criteria dialog that window opens,
 * and a fixture that loads three suppliers. Control runs inside `session->open("w_test")`: the
 * window checks the accounting period, passes `is_1` to the dialog, and retrieves only if the
 * record comes back with `kg` and `qx` both 1. The dialog runs within that call, so the user's
 * steps must be queued on the presenter beforehand. `is_1.times` tells the dialog whether it is
 * opened first or reopened with criteria to show.
 */
#pragma once
// Small windows built on the frame, as the inquiry windows are: a result window over a supplier
// list and its criteria dialog, on the services test database.
#include "host/runtime/convert.h"
#include "host/runtime/dataview/builders.h"
#include "host/services/host_windows.h"
#include "module/frame/frame.h"
#include "support.h"

namespace acp::testing_services {

// Upper bound put in when `dm2` is left blank, so that an open-ended range still gives the query's
// second argument a value.
inline const std::string kSupplierTop = repeat("\xfe\xa0", 6);

inline ViewDef supplierList() {
    ViewDef d;
    d.name = "d_test_suppliers";
    d.retrievalKind = RetrievalKind::Select;
    d.retrieval =
        "select cgysdm, cgysmc from sysc12 where cgysdm >= :as_dm1 and cgysdm <= :as_dm2 order by cgysdm";
    d.args = {{"as_dm1", ValueType::Text}, {"as_dm2", ValueType::Text}};
    d.columns = {{"cgysdm", ValueType::Text, 6}, {"cgysmc", ValueType::Text, 50}};
    d.detail = {viewdef::item("供应商代码", "cgysdm"), viewdef::item("供应商名称", "cgysmc")};
    // The object name matters: a preview modification such as `rq1.text = "2024.01"` finds the
    // heading by it.
    BandObject heading = viewdef::textObject("rq1", {});
    heading.text = "月份";
    d.header = {heading};
    return d;
}

class TestDialog : public CriteriaDialog<w_small, us_acr402_01> {
  public:
    explicit TestDialog(Session& s)
        : CriteriaDialog(s, "w_test_01"),
          dm1(*this, "dm1"),
          dm2(*this, "dm2"),
          rq1(*this, "rq1", uo_editmask::Mask::Month),
          cb_1(*this, "cb_1"),
          cb_2(*this, "cb_2") {
        // Enter walks dm1, dm2, rq1, then OK. The edit mask announces the key through `ue_key`,
        // the single edits through `ue_press`.
        chainEnter(dm1, "ue_press", dm2);
        chainEnter(dm2, "ue_press", rq1);
        chainEnter(rq1, "ue_key", cb_1);
        cb_1.on("clicked", [this](EventArgs&) {
            is_1.dm1 = trim(dm1.text());
            std::string top = trim(dm2.text());
            // Both bounds must be in `is_1` before `confirm()`, which hands the record back to the
            // result window.
            is_1.dm2 = top.empty() ? kSupplierTop : top;
            confirm();
        });
        cb_2.on("clicked", [this](EventArgs&) { closeWindow(); });
    }
    void open() override {
        dm1.setFocus();
        // Must precede the test of `times`, which reads the received record.
        receiveRecord();
        if (is_1.times == 2) {
            dm1.setText(is_1.dm1.value_or(""));
            // The filler bound is shown as blank; OK on a blank `dm2` puts it back, so a reopening
            // confirmed unchanged keeps the same range.
            dm2.setText(is_1.dm2 == kSupplierTop ? "" : is_1.dm2.value_or(""));
        }
    }
    uo_singleedit dm1, dm2;
    uo_editmask rq1;
    uo_color_button_ok cb_1;
    uo_color_button_cancel cb_2;
};

class TestResult : public ResultWindow {
  public:
    explicit TestResult(Session& s)
        : ResultWindow(s, "w_test"),
          dw_toolbar(*this, "dw_toolbar"),
          dw_1(*this, "dw_1", "d_test_suppliers") {
        width = 3000;
        height = 2000;
    }
    // Returning false abandons the opening, and `session->open` then yields null. The flags can be
    // read right after `openCriteriaDialog` because the dialog has ended by then.
    bool ue_before_open() override {
        if (!ResultWindow::ue_before_open()) return false;
        if (!accountingPeriodIsSet(session(), "yyyy/mm")) return false;
        is_1.times = 1;
        openCriteriaDialog(session(), "w_test_01", is_1);
        if (is_1.kg == 1 && is_1.qx == 1) {
            wf_retrieve();
            inv_resize.of_register(dw_1, 0, 0, 100, 90);
            is_menu = "m_sys_20";
            // Index 1 is the number that `ue_cus` receives when this menu item is chosen.
            is_menutext[1] = "查询范围"_gbk;
            return true;
        }
        closeWindow();
        return false;
    }
    long ue_cus(int n) override {
        ResultWindow::ue_cus(n);
        if (n == 1) {
            is_1.kg = 1;
            is_1.times = 2;
            openCriteriaDialog(session(), "w_test_01", is_1);
            // Runs whether the dialog was confirmed or cancelled; after a cancel `is_1` still
            // holds the earlier bounds, so the same rows are fetched again.
            wf_retrieve();
        }
        return 1;
    }
    void wf_retrieve() {
        dw_1.setTransObject(session().sqlca);
        // The values go by position: first `as_dm1`, then `as_dm2`, as the view declares them.
        dw_1.retrieve({Value(is_1.dm1.value_or("")), Value(is_1.dm2.value_or(""))});
    }
    using ResultWindow::askPrintOptions;
    using ResultWindow::openPreview;
    tvk_vo_toolbar dw_toolbar;
    uo_dw_d dw_1;
    us_acr402_01 is_1;
};

class FrameTest : public ServicesTest {
  protected:
    // Only registers the windows; each test sets its own period and connects before opening one.
    void SetUp() override {
        ServicesTest::SetUp();
        ASSERT_EQ(catalog.add(supplierList()), "");
        for (auto [code, name] :
             {std::pair{"S001", "华北钢材公司"}, {"S002", "江南纸业"}, {"S003", "东方电气"}})
            exec("INSERT INTO sysc12 (cgysdm, cgysmc, cgyslx) VALUES (:c, :n, '01')",
                 {{"c", code}, {"n", gbk(name)}});
        registerHostWindows(*session);
        session->registerWindow("w_test", [](Session& s) { return std::make_unique<TestResult>(s); });
        session->registerWindow("w_test_01", [](Session& s) { return std::make_unique<TestDialog>(s); });
    }
    // Steps of the user in the dialog that is open at the time.
    void inDialog(std::function<void(TestDialog&)> step) {
        // The cast is unchecked, so the step must be queued where the next window to run is a
        // `TestDialog`.
        presenter.actions.push_back([step](Window& w) { step(static_cast<TestDialog&>(w)); });
    }
    void inWindow(std::function<void(Window&)> step) { presenter.actions.push_back(std::move(step)); }
    std::vector<nlohmann::json> retrieveArgs() {
        std::vector<nlohmann::json> out;
        for (const auto& e : trace.of("retrieve"))
            if (e["window"] == "w_test") out.push_back(e["args"]);
        return out;
    }
    // Leaves `dm2` blank, so the range runs from `from` upward: "S002" gives two rows, the default
    // gives all three. Null when the opening was abandoned.
    TestResult* openConfirmed(const char* from = "") {
        period("2024-01-01 00:00:00", "2024-12-31 00:00:00");
        connect();
        inDialog([from](TestDialog& d) {
            d.dm1.typeText(from);
            d.cb_1.click();
        });
        return dynamic_cast<TestResult*>(session->open("w_test"));
    }
};

}  // namespace acp::testing_services
