#include "module/supplier_balance/w_acp403.h"

#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/functions.h"
#include "module/frame/unit_criteria.h"

namespace acp {

namespace {

// Balance bounds used when the criteria leave a bound null or zero.
constexpr Decimal kOpenLowerBalance{-99999999999999, 2};
constexpr Decimal kOpenUpperBalance{99999999999999, 2};

Decimal boundOrOpen(const std::optional<Decimal>& bound, Decimal open) {
    return bound && !bound->isZero() ? *bound : open;
}

}  // namespace

w_acp403::w_acp403(Session& session)
    : ResultWindow(session, "w_acp403"),
      dw_toolbar(*this, "dw_toolbar"),
      gb_1(*this, "gb_1"),
      dw_2(*this, "dw_2", "d_acp402_02_01"),
      dw_1(*this, "dw_1", "d_acp403_01"),
      dw_3(*this, "dw_3", "d_acp403_01_print") {
    width = 3600;
    height = 2240;
    dw_3.setVisible(false);
    dw_toolbar.geometry = {0, 0, 3600, 100};
    gb_1.geometry = {10, 100, 3580, 130};
    dw_2.geometry = {30, 130, 3540, 90};
    dw_1.geometry = {10, 240, 3580, 1900};

    dw_1.on(
        "clicked",
        [this](EventArgs& e) {
            if (dw_1.getItemStatus(dw_1.getRow(), "", Buffer::Primary) == ItemStatus::NotModified) {
                f_selectrow(dw_1, e.row);
            }
        },
        true);
    dw_1.on("doubleclicked", [this](EventArgs&) { drillDown(); });
    dw_2.on(
        "itemchanged",
        [this](EventArgs& e) {
            if (e.column == "ckhmc" && !trim(e.data).empty()) narrowTo(e.data);
        },
        true);
}

bool w_acp403::ue_before_open() {
    if (!ResultWindow::ue_before_open()) return false;
    if (!accountingPeriodIsSet(session(), "yyyy/mm")) return false;

    inv_resize.of_register(dw_2, 0, 0, 100, 0);
    inv_resize.of_register(dw_1, 0, 0, 100, 100);
    inv_resize.of_register(gb_1, 0, 0, 100, 0);
    inv_resize.of_register(dw_toolbar, 0, 0, 100, 0);

    is_1.times = 1;
    openCriteriaDialog(session(), "w_acp403_01", is_1);
    dw_1.setReadOnly(true);
    if (is_1.kg != 1 || is_1.qx != 1) {
        closeWindow();
        return false;
    }

    setUpStrip(true);
    wf_retrieve();
    if (dw_1.shareData(dw_3) != 1) {
        session().messageBox(session().gs_tsxx, "数据窗口共享失败！"_gbk);
        closeWindow();
        return false;
    }

    is_menu = "m_sys_20";
    is_menutext[1] = "查询范围"_gbk;
    wf_menu_init();
    return true;
}

void w_acp403::setUpStrip(bool first) {
    const std::string kind = is_1.dx.value_or(std::string());
    const bool bySupplier = kind == supplierKind();
    if (!bySupplier && kind != supplierClassKind()) return;

    dw_2.setDataObject(bySupplier ? "d_acp402_02_01" : "d_acp402_02_02");
    if (first) dw_2.setObjectText("ckhmc_t", bySupplier ? "供应商名称"_gbk : "供应商分类说明"_gbk);
    dw_2.insertRow(0);
    DataView* child = dw_2.getChild("ckhmc");
    if (!child) return;
    child->setTransObject(session().sqlca);
    if (first && !bySupplier) {
        if (trim(is_1.dm1.value_or(std::string())).empty()) is_1.dm1 = classLowerBound();
        if (trim(is_1.dm2.value_or(std::string())).empty()) is_1.dm2 = classUpperBound();
    }
    child->retrieve({textArg(is_1.dm1), textArg(is_1.dm2)});
}

void w_acp403::wf_retrieve() {
    idec_ye1 = boundOrOpen(is_1.ye1, kOpenLowerBalance);
    idec_ye2 = boundOrOpen(is_1.ye2, kOpenUpperBalance);
    dw_1.setTransObject(session().sqlca);
    dw_1.retrieve({textArg(is_1.dx), textArg(is_1.dm1), textArg(is_1.dm2), textArg(is_1.rq1),
                   textArg(is_1.rq2), idec_ye1, idec_ye2, "2"});
}

void w_acp403::narrowTo(const std::string& code) {
    is_khdm = code;
    dw_1.retrieve(
        {textArg(is_1.dx), is_khdm, is_khdm, textArg(is_1.rq1), textArg(is_1.rq2), idec_ye1, idec_ye2, "2"});
}

long w_acp403::ue_cus(int ai_select) {
    ResultWindow::ue_cus(ai_select);
    if (ai_select != 1) return 1;
    is_1.kg = 1;
    is_1.times = 2;
    openCriteriaDialog(session(), "w_acp403_01", is_1);
    setUpStrip(false);
    wf_retrieve();
    return 1;
}

void w_acp403::drillDown() {
    us_acr402_01 record;
    record.dx = is_1.dx;
    record.rq1 = is_1.rq1;
    record.rq2 = is_1.rq2;
    record.dm1 = dw_1.getItemString(dw_1.getRow(), "cdwdm");
    record.dm2 = record.dm1;
    session().openWithParm("w_acp403_02", record);
}

void w_acp403::ue_preview() {
    us_preview_parameter parm;
    parm.dw_datawindow_name = &dw_3;
    parm.s_modify =
        "rq1.text = \"" + monthForHeading(is_1.rq1) + "\"  rq2.text = \"" + monthForHeading(is_1.rq2) + "\" ";
    parm.s_string = "nop";
    openPreview(std::move(parm));
}

void w_acp403::ue_print() {
    // The option window is shown the print layout, but the report itself is what prints.
    if (!askPrintOptions(dw_3)) return;
    dw_1.modify("datawindow.zoom='100'");
    dw_1.print(true);
}

void w_acp403::ue_lock() {
    idw_lock = &dw_1;
    ResultWindow::ue_lock();
}

void w_acp403::ue_query() {
    us_sys_query query;
    query.qs_dw = {&dw_1};
    query.qs_filter = {""};
    wf_query(query.qs_dw, query.qs_filter);
}

}  // namespace acp
