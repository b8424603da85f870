#include "module/supplier_balance/w_acp403_01.h"

#include "host/runtime/convert.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/functions.h"
#include "module/supplier_balance/criteria_values.h"

namespace acp {

namespace {

// A month box as six digits (year, month) when it holds a month, else `fallback`.
std::string monthDigits(const Control& box, const char* fallback) {
    const std::string text = box.text();
    const std::string trimmed = trim(text);
    if (trimmed.empty() || trimmed == "none" || trimmed == "0000/00") return fallback;
    return left(text, 4) + mid(text, 6, 2);
}

// A stored month of six digits as the box shows it, "yyyy/mm".
std::string monthDisplay(const std::optional<std::string>& digits) {
    const std::string d = digits.value_or(std::string());
    return left(d, 4) + "/" + mid(d, 5, 2);
}

// A stored bound as the box shows it; a null bound leaves the box empty.
std::string boundDisplay(const std::optional<Decimal>& bound) {
    return bound ? bound->toString() : std::string();
}

}  // namespace

w_acp403_01::w_acp403_01(Session& session)
    : CriteriaDialog(session, "w_acp403_01"),
      dx(*this, "dx", {kSupplier(), kSupplierClass()}),
      st_1(*this, "st_1", "查询对象"_gbk),
      st_2(*this, "st_2", "查询代码"_gbk),
      st_3(*this, "st_3", "查询年月"_gbk),
      dm1(*this, "dm1"),
      st_4(*this, "st_4", "___"),
      dm2(*this, "dm2"),
      rq1(*this, "rq1", uo_editmask::Mask::Month, "yyyy/mm"),
      rq2(*this, "rq2", uo_editmask::Mask::Month, "yyyy/mm"),
      st_5(*this, "st_5", "_____"),
      st_8(*this, "st_8", "余额范围"_gbk),
      ye1(*this, "ye1", uo_editmask::Mask::Number, "###,###,###,##0.00"),
      ye2(*this, "ye2", uo_editmask::Mask::Number, "###,###,###,##0.00"),
      st_9(*this, "st_9", "_____"),
      st_6(*this, "st_6"),
      st_7(*this, "st_7"),
      gb_1(*this, "gb_1"),
      ln_1(*this, "ln_1"),
      ln_2(*this, "ln_2") {
    hasMenu = false;
    width = 1874;
    height = 996;
    gb_1.tabOrder = 10;
    dx.tabOrder = 20;
    dm1.tabOrder = 30;
    dm2.tabOrder = 40;
    rq1.tabOrder = 50;
    rq2.tabOrder = 60;
    ye1.tabOrder = 60;
    ye2.tabOrder = 70;
    st_6.tabOrder = 30;
    st_7.tabOrder = 30;

    // Rows top to bottom: object, codes, balances, months; the buttons at the bottom right.
    gb_1.geometry = {40, 20, 1780, 720};
    st_1.geometry = {120, 100, 300, 72};
    dx.geometry = {440, 90, 520, 80};
    st_2.geometry = {120, 240, 300, 72};
    dm1.geometry = {440, 230, 520, 80};
    st_4.geometry = {980, 240, 120, 72};
    dm2.geometry = {1120, 230, 520, 80};
    st_8.geometry = {120, 380, 300, 72};
    ye1.geometry = {440, 370, 520, 80};
    st_5.geometry = {980, 380, 120, 72};
    ye2.geometry = {1120, 370, 520, 80};
    st_3.geometry = {120, 520, 300, 72};
    rq1.geometry = {440, 510, 520, 80};
    st_9.geometry = {980, 520, 120, 72};
    rq2.geometry = {1120, 510, 520, 80};
    ln_1.geometry = {40, 760, 1780, 4};
    ln_2.geometry = {40, 768, 1780, 4};
    st_6.geometry = {1180, 800, 300, 100};
    st_7.geometry = {1520, 800, 300, 100};

    chainEnter(dx, "ue_press", dm1);
    chainEnter(dm1, "ue_press", dm2);
    chainEnter(dm2, "ue_press", ye1);
    chainEnter(ye1, "ue_key", ye2);
    chainEnter(ye2, "ue_key", rq1);
    chainEnter(rq1, "ue_key", rq2);
    chainEnter(rq2, "ue_key", st_6);

    dx.on("modified", [this](EventArgs&) {
        dm1.setText({});
        dm2.setText({});
    });
    dm1.on("constructor", [this](EventArgs&) { dm1.iop_doublepic = &p_doublepic; });
    dm2.on("constructor", [this](EventArgs&) { dm2.iop_doublepic = &p_doublepic; });
    dm1.on("ue_code_name", [this](EventArgs&) { lookUp(dm1, dm2); });
    dm2.on("ue_code_name", [this](EventArgs&) { lookUp(dm2, ye1); });
    st_6.on("clicked", [this](EventArgs&) { confirmRange(); });
    st_7.on("clicked", [this](EventArgs&) { closeWindow(); });
}

void w_acp403_01::open() {
    CriteriaDialog::open();
    dx.setFocus();
    dx.selectItem(1);
    rq1.setText(toText(Value(f_acr_get_qsjzrq(session(), "1", "2")), "yyyy/mm"));
    rq2.setText(toText(Value(f_acr_get_qsjzrq(session(), "2", "2")), "yyyy/mm"));
    receiveRecord();
    if (is_1.times != 2) return;
    dx.setText(is_1.dx.value_or(std::string()));
    dm1.setText(is_1.dm1.value_or(std::string()));
    const std::string storedUpper = is_1.dm2.value_or(std::string());
    dm2.setText(isDefaultUpperCode(storedUpper) ? std::string() : storedUpper);
    ye1.setText(boundDisplay(is_1.ye1));
    ye2.setText(boundDisplay(is_1.ye2));
    rq1.setText(monthDisplay(is_1.rq1));
    rq2.setText(monthDisplay(is_1.rq2));
}

void w_acp403_01::lookUp(uo_singleedit& box, Control& next) {
    const std::string kind = trim(dx.text());
    if (kind.empty()) {
        msg(session().gs_tsxx, "请输入【 客户对象 】！"_gbk);
        return;
    }
    bool accepted = false;
    if (kind == kSupplier()) {
        accepted = f_code_name(session(), "sysc12", "cgysdm,cgysmc", "供应商代码,供应商名称"_gbk, "cgysdm",
                               "", "所输【 供应商代码 】不存在"_gbk, "", box);
    } else if (kind == kSupplierClass()) {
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

void w_acp403_01::confirmRange() {
    const std::string kind = trim(dx.text());
    if (kind.empty()) {
        msg(session().gs_tsxx, "请选择【 供应商对象 】!"_gbk);
        return;
    }
    is_1.dx = kind;
    if (std::string code = trim(dm1.text()); !code.empty()) {
        is_1.dm1 = code;
    } else if (kind == kSupplier()) {
        is_1.dm1 = std::string(" ");
    } else if (kind == kSupplierClass()) {
        is_1.dm1 = kClassLower();
    }
    if (std::string code = trim(dm2.text()); !code.empty()) {
        is_1.dm2 = code;
    } else if (kind == kSupplier()) {
        is_1.dm2 = supplierUpperSentinel();
    } else if (kind == kSupplierClass()) {
        is_1.dm2 = kClassUpper();
    }
    is_1.rq1 = monthDigits(rq1, "190001");
    is_1.rq2 = monthDigits(rq2, "207906");
    // A bound the box cannot show ("none") keeps the record's value; an emptied box reads as 0, the
    // open bound.
    if (trim(ye1.text()) != "none") is_1.ye1 = decimalFromText(ye1.text());
    if (trim(ye2.text()) != "none") is_1.ye2 = decimalFromText(ye2.text());
    confirm();
}

}  // namespace acp
