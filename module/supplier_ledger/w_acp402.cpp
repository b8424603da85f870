#include "module/supplier_ledger/w_acp402.h"

#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/functions.h"
#include "module/frame/unit_criteria.h"

namespace acp {

namespace {

bool blank(const std::optional<std::string>& text) {
    return !text || trim(*text).empty();
}

}  // namespace

w_acp402::w_acp402(Session& session)
    : ResultWindow(session, "w_acp402"),
      dw_toolbar(*this, "dw_toolbar"),
      gb_1(*this, "gb_1"),
      dw_2(*this, "dw_2", "d_acp402_02_01"),
      dw_1(*this, "dw_1", "d_acp402_01"),
      dw_3(*this, "dw_3", "d_acp402_01_print") {
    dw_3.setVisible(false);
    dw_toolbar.geometry = {0, 0, 3600, 100};
    gb_1.geometry = {10, 100, 3580, 130};
    dw_2.geometry = {30, 130, 3540, 90};
    dw_1.geometry = {10, 240, 3580, 1900};

    dw_1.on(
        "clicked",
        [this](EventArgs& e) {
            if (dw_1.getItemStatus(dw_1.getRow(), "", Buffer::Primary) == ItemStatus::NotModified)
                f_selectrow(dw_1, e.row);
        },
        true);
    dw_2.on("itemchanged", [this](EventArgs& e) {
        if (dw_2.getColumnName() == "ckhmc" && !trim(e.data).empty()) narrowTo(e.data);
    });
}

bool w_acp402::ue_before_open() {
    if (!ResultWindow::ue_before_open()) return false;
    if (!accountingPeriodIsSet(session(), "yyyy/mm")) return false;

    inv_resize.of_register(dw_2, 0, 0, 100, 0);
    inv_resize.of_register(dw_1, 0, 0, 100, 100);
    inv_resize.of_register(gb_1, 0, 0, 100, 0);
    inv_resize.of_register(dw_toolbar, 0, 0, 100, 0);

    is_1.times = 1;
    openCriteriaDialog(session(), "w_acp402_01", is_1);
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

void w_acp402::setUpStrip(bool opening) {
    const std::string kind = is_1.dx.value_or(std::string());
    const bool bySupplier = kind == supplierKind();
    if (!bySupplier && kind != supplierClassKind()) return;

    dw_2.setDataObject(bySupplier ? "d_acp402_02_01" : "d_acp402_02_02");
    if (opening) dw_2.setObjectText("ckhmc_t", bySupplier ? "供应商名称"_gbk : "供应商分类说明"_gbk);
    dw_2.insertRow(0);
    DataView* list = dw_2.getChild("ckhmc");
    if (!list) return;
    list->setTransObject(session().sqlca);
    if (opening && !bySupplier) {
        if (blank(is_1.dm1)) is_1.dm1 = classLowerBound();
        if (blank(is_1.dm2)) is_1.dm2 = classUpperBound();
    }
    list->retrieve({textArg(is_1.dm1), textArg(is_1.dm2)});
}

void w_acp402::wf_retrieve() {
    dw_1.setTransObject(session().sqlca);
    dw_1.retrieve(
        {textArg(is_1.dx), textArg(is_1.dm1), textArg(is_1.dm2), textArg(is_1.rq1), textArg(is_1.rq2), "2"});
}

void w_acp402::narrowTo(const std::string& code) {
    is_khdm = code;
    dw_1.retrieve({textArg(is_1.dx), is_khdm, is_khdm, textArg(is_1.rq1), textArg(is_1.rq2), "2"});
}

long w_acp402::ue_cus(int ai_select) {
    ResultWindow::ue_cus(ai_select);
    if (ai_select != 1) return 1;
    is_1.kg = 1;
    is_1.times = 2;
    openCriteriaDialog(session(), "w_acp402_01", is_1);
    setUpStrip(false);
    // The grid shows the whole range again, so a preview must not name the unit picked before.
    is_khdm.clear();
    wf_retrieve();
    return 1;
}

bool w_acp402::unitName(std::string& name) {
    const std::string kind = is_1.dx.value_or(std::string());
    const char* sql = kind == supplierKind()        ? "select cgysmc from sysc12 where cgysdm = :code"
                      : kind == supplierClassKind() ? "select cgyslx from v_acr_gyslx where cgyslx = :code"
                                                    : nullptr;
    if (!sql || !session().sqlca) return false;
    auto found = session().sqlca->lookup(sql, {{"code", Value(is_khdm)}}, ValueType::Text);
    name = found && found->isText() ? found->text() : std::string();
    return f_sqlca(session(), "查找crmc01c参数信息失败！"_gbk) != 0;
}

void w_acp402::ue_preview() {
    us_preview_parameter parm;
    parm.i_datawindow_type = 1;
    parm.dw_datawindow_name = &dw_3;
    const std::string first = monthForHeading(is_1.rq1);
    const std::string last = monthForHeading(is_1.rq2);
    dw_3.setObjectText("rq1", first);
    dw_3.setObjectText("rq2", last);

    const std::string kind = is_1.dx.value_or(std::string());
    const bool knownKind = kind == supplierKind() || kind == supplierClassKind();
    if (trim(is_khdm).empty() || knownKind) {
        std::string name;
        if (!trim(is_khdm).empty() && !unitName(name)) return;
        dw_3.setObjectText("ckhmc", name);
        parm.s_modify =
            "rq1.text = \"" + first + "\"  rq2.text = \"" + last + "\"  ckhmc.text = \"" + name + "\"";
    }
    parm.s_datawindow_syntax = "";
    parm.s_string = "nop";
    openPreview(std::move(parm));
}

void w_acp402::ue_print() {
    if (!askPrintOptions(dw_3)) return;
    dw_3.modify("datawindow.zoom='100'");
    dw_3.print(true);
}

void w_acp402::ue_lock() {
    idw_lock = &dw_1;
    ResultWindow::ue_lock();
}

void w_acp402::ue_query() {
    us_sys_query ist_query;
    ist_query.qs_dw = {&dw_1};
    ist_query.qs_filter = {""};
    wf_query(ist_query.qs_dw, ist_query.qs_filter);
}

}  // namespace acp
