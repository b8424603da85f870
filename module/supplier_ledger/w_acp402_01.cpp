#include "module/supplier_ledger/w_acp402_01.h"

#include "host/runtime/convert.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/functions.h"
#include "module/supplier_ledger/ledger_criteria.h"

namespace acp {

using namespace ledger;

namespace {

std::string trimmedText(const Control& c) {
    return trim(c.text());
}

}  // namespace

w_acp402_01::w_acp402_01(Session& session)
    : CriteriaDialog(session, "w_acp402_01"),
      dx(*this, "dx", {supplierKind(), supplierClassKind()}),
      st_1(*this, "st_1", "查询对象"_gbk),
      st_2(*this, "st_2", "查询代码"_gbk),
      st_3(*this, "st_3", "查询年月"_gbk),
      dm1(*this, "dm1"),
      st_4(*this, "st_4", "___"),
      dm2(*this, "dm2"),
      rq1(*this, "rq1", uo_editmask::Mask::Month, "yyyy/mm"),
      rq2(*this, "rq2", uo_editmask::Mask::Month, "yyyy/mm"),
      st_5(*this, "st_5", "_____"),
      st_6(*this, "st_6", "确定(&O)"_gbk),
      st_7(*this, "st_7", "取消(&C)"_gbk),
      gb_1(*this, "gb_1"),
      ln_1(*this, "ln_1"),
      ln_2(*this, "ln_2") {
    hasMenu = false;
    width = 1600;
    height = 860;
    dx.tabOrder = 10;
    dm1.tabOrder = 20;
    dm2.tabOrder = 30;
    rq1.tabOrder = 40;
    rq2.tabOrder = 50;
    st_6.tabOrder = 60;
    st_7.tabOrder = 70;

    // Three rows (object, codes, months) in a frame, the buttons under it on the right.
    gb_1.geometry = {40, 20, 1500, 580};
    st_1.geometry = {120, 100, 300, 72};
    dx.geometry = {440, 90, 460, 80};
    st_2.geometry = {120, 260, 300, 72};
    dm1.geometry = {440, 250, 440, 80};
    st_4.geometry = {900, 260, 120, 72};
    dm2.geometry = {1040, 250, 440, 80};
    st_3.geometry = {120, 420, 300, 72};
    rq1.geometry = {440, 410, 440, 80};
    st_5.geometry = {900, 420, 120, 72};
    rq2.geometry = {1040, 410, 440, 80};
    ln_1.geometry = {40, 630, 1500, 4};
    ln_2.geometry = {40, 638, 1500, 4};
    st_6.geometry = {900, 670, 300, 100};
    st_7.geometry = {1240, 670, 300, 100};

    chainEnter(dx, "ue_press", dm1);
    chainEnter(dm1, "ue_press", dm2);
    chainEnter(dm2, "ue_press", rq1);
    chainEnter(rq1, "ue_key", rq2);
    chainEnter(rq2, "ue_key", st_6);

    // Codes of one kind mean nothing in the other.
    dx.on("modified", [this](EventArgs&) {
        dm1.setText({});
        dm2.setText({});
    });
    dm1.on("constructor", [this](EventArgs&) { dm1.iop_doublepic = &p_doublepic; });
    dm2.on("constructor", [this](EventArgs&) { dm2.iop_doublepic = &p_doublepic; });
    dm1.on("ue_code_name", [this](EventArgs&) { lookUp(dm1, dm2); });
    dm2.on("ue_code_name", [this](EventArgs&) { lookUp(dm2, rq1); });
    st_6.on("clicked", [this](EventArgs&) { confirmRange(); });
    st_7.on("clicked", [this](EventArgs&) { closeWindow(); });
}

void w_acp402_01::open() {
    CriteriaDialog::open();
    dx.setFocus();
    dx.selectItem(1);
    rq1.setText(toText(Value(f_acr_get_qsjzrq(session(), "1", "2")), "yyyy/mm"));
    rq2.setText(toText(Value(f_acr_get_qsjzrq(session(), "2", "2")), "yyyy/mm"));
    receiveRecord();
    if (is_1.times == 2) showReceivedRange();
}

void w_acp402_01::showReceivedRange() {
    dx.setText(is_1.dx.value_or(std::string()));
    dm1.setText(is_1.dm1.value_or(std::string()));
    const std::string upper = is_1.dm2.value_or(std::string());
    dm2.setText(upper == supplierUpperBound() ? std::string() : upper);
    rq1.setText(monthForBox(is_1.rq1));
    rq2.setText(monthForBox(is_1.rq2));
}

void w_acp402_01::lookUp(uo_singleedit& box, Control& next) {
    const std::string kind = trimmedText(dx);
    if (kind.empty()) {
        msg(session().gs_tsxx, "请输入【 客户对象 】！"_gbk);
        return;
    }
    bool accepted = false;
    if (kind == supplierKind()) {
        accepted = f_code_name(session(), "sysc12", "cgysdm,cgysmc", "供应商代码,供应商名称"_gbk, "cgysdm",
                               "", "所输【 供应商代码 】不存在"_gbk, "", box);
    } else if (kind == supplierClassKind()) {
        accepted = f_code_name(session(), "v_acr_gyslx", "cgyslxsm,cgyslx", "供应商分类,分类名称"_gbk,
                               "cgyslx", "", "所输【 供应商分类 】不存在"_gbk, "", box);
    } else {
        return;
    }
    if (!accepted) {
        box.setFocus();
    } else if (box.uis_event_name == "enter") {
        next.setFocus();
    }
}

void w_acp402_01::confirmRange() {
    const std::string kind = trimmedText(dx);
    if (kind.empty()) {
        msg(session().gs_tsxx, "请选择【 供应商对象 】!"_gbk);
        return;
    }
    is_1.dx = kind;
    const bool bySupplier = kind == supplierKind();
    const bool byClass = kind == supplierClassKind();
    if (std::string code = trimmedText(dm1); !code.empty()) {
        is_1.dm1 = code;
    } else if (bySupplier) {
        is_1.dm1 = kSupplierLowerBound;
    } else if (byClass) {
        is_1.dm1 = classLowerBound();
    }
    if (std::string code = trimmedText(dm2); !code.empty()) {
        is_1.dm2 = code;
    } else if (bySupplier) {
        is_1.dm2 = supplierUpperBound();
    } else if (byClass) {
        is_1.dm2 = classUpperBound();
    }
    is_1.rq1 = monthFromBox(rq1.text(), kFirstMonth);
    is_1.rq2 = monthFromBox(rq2.text(), kLastMonth);
    confirm();
}

}  // namespace acp
