/*
 * Supplies the fixed range ends, month conversions and code look-up shared by the unit inquiries,
 * and the dialog that collects such a range. The dialog's boxes are wired in its constructor,
 * except for the way out of dm2, which a derived dialog adds through continueAfterUpperCode. On
 * opening, the boxes get defaults and then, on a reopening, the values of the received record
 * is_1. On OK the boxes are read back into is_1, with empty ones replaced by open ends, and the
 * dialog closes if the range was accepted.
 */
#include "module/frame/unit_criteria.h"

#include "host/runtime/convert.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/functions.h"

namespace acp {

const std::string& supplierKind() {
    static const std::string s = "供应商"_gbk;
    return s;
}

const std::string& supplierClassKind() {
    static const std::string s = "供应商分类"_gbk;
    return s;
}

const std::string& supplierUpperBound() {
    static const std::string s = repeat("\xFE\xA0", 6);
    return s;
}

const std::string& classLowerBound() {
    static const std::string s;
    return s;
}

// Shares the suppliers' bound, and isDefaultUpperCode relies on that: its single comparison covers
// both kinds. Giving classes a bound of their own means changing that test too.
const std::string& classUpperBound() {
    return supplierUpperBound();
}

const std::string& unclassifiedName() {
    static const std::string s = "未分类"_gbk;
    return s;
}

std::string monthFromBox(const std::optional<std::string>& boxText, const std::string& fallback) {
    if (!boxText) return fallback;
    const std::string trimmed = trim(*boxText);
    if (trimmed.empty() || trimmed == "none" || trimmed == "0000/00") return fallback;
    // Skips the separator at position 5: "2026/02" gives "2026" + "02" = "202602".
    return left(*boxText, 4) + mid(*boxText, 6, 2);
}

namespace {
// Cuts after the fourth digit, so "202602" with "/" becomes "2026/02". A null month yields the
// bare separator, which is not an empty string.
std::string splitMonth(const std::optional<std::string>& digits, const char* separator) {
    const std::string d = digits.value_or(std::string());
    return left(d, 4) + separator + mid(d, 5, 2);
}
}  // namespace

std::string monthForBox(const std::optional<std::string>& digits) {
    return splitMonth(digits, "/");
}

std::string monthForHeading(const std::optional<std::string>& digits) {
    return splitMonth(digits, ".");
}

Value textArg(const std::optional<std::string>& text) {
    return text ? Value(*text) : Value();
}

UnitRangeDialog::UnitRangeDialog(Session& session, std::string className)
    : CriteriaDialog(session, std::move(className)),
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
    st_1.captions(dx, 'T');
    st_2.captions(dm1, 'S');
    st_3.captions(rq1, 'M');
    chainEnter(dx, "ue_press", dm1);
    chainEnter(dm1, "ue_press", dm2);
    chainEnter(rq1, "ue_key", rq2);
    chainEnter(rq2, "ue_key", st_6);

    // Codes of one kind mean nothing in the other.
    dx.on("modified", [this](EventArgs&) {
        dm1.setText({});
        dm2.setText({});
    });
    markPickBoxes({&dm1, &dm2});
    dm1.on("ue_code_name", [this](EventArgs&) { lookUp(dm1, dm2); });
    st_6.on("clicked", [this](EventArgs&) { confirmRange(); });
    st_7.on("clicked", [this](EventArgs&) { closeWindow(); });
}

// The look-up handler keeps a reference to `next`, so that control must live as long as the
// dialog's events can fire; a member of the derived dialog does.
void UnitRangeDialog::continueAfterUpperCode(Control& next) {
    chainEnter(dm2, "ue_press", next);
    dm2.on("ue_code_name", [this, &next](EventArgs&) { lookUp(dm2, next); });
}

void UnitRangeDialog::open() {
    CriteriaDialog::open();
    dx.setFocus();
    dx.selectItem(1);
    // The accounting period's months go in first as defaults; a received range, shown further
    // down, overwrites them.
    rq1.setText(toText(Value(f_acr_get_qsjzrq(session(), "1", "2")), "yyyy/mm"));
    rq2.setText(toText(Value(f_acr_get_qsjzrq(session(), "2", "2")), "yyyy/mm"));
    // Must come before the test of is_1.times, since it fills is_1 from what the caller passed.
    receiveRecord();
    if (is_1.times == 2) showReceivedRange();
}

void UnitRangeDialog::showReceivedRange() {
    // The kind goes in before the codes because the "modified" handler on dx empties both code
    // boxes; in this order the codes survive even if setting the text raises that event.
    dx.setText(is_1.dx.value_or(std::string()));
    dm1.setText(is_1.dm1.value_or(std::string()));
    const std::string upper = is_1.dm2.value_or(std::string());
    dm2.setText(isDefaultUpperCode(upper) ? std::string() : upper);
    rq1.setText(monthForBox(is_1.rq1));
    rq2.setText(monthForBox(is_1.rq2));
}

bool UnitRangeDialog::isDefaultUpperCode(const std::string& code) const {
    return code == supplierUpperBound();
}

// `kind` is compared exactly, so callers pass it trimmed. It selects the table, the columns and
// the refusal text; a kind that is neither of the two ends the look-up silently, with the focus
// left alone.
void lookUpUnitCode(w_small& dialog, const std::string& kind, uo_singleedit& box, Control& next) {
    Session& session = dialog.session();
    if (kind.empty()) {
        dialog.msg(session.gs_tsxx, "请输入【 客户对象 】！"_gbk_text);
        return;
    }
    bool accepted = false;
    if (kind == supplierKind()) {
        accepted = f_code_name(session, "sysc12", "cgysdm,cgysmc", "供应商代码,供应商名称"_gbk, "cgysdm", "",
                               "所输【 供应商代码 】不存在"_gbk_text, "", box);
    } else if (kind == supplierClassKind()) {
        accepted = f_code_name(session, "v_acr_gyslx", "cgyslxsm,cgyslx", "供应商分类,分类名称"_gbk, "cgyslx",
                               "", "所输【 供应商分类 】不存在"_gbk_text, "", box);
    } else {
        return;
    }
    if (!accepted) {
        box.setFocus();
    } else if (box.uis_event_name == "enter") {
        // Moves on only for a look-up started by Enter; after one started otherwise, an accepted
        // code leaves the focus where it is.
        next.setFocus();
    }
}

// The two ends are settled independently. For suppliers, an empty lower box and "S05" in the upper
// one give dm1 = " " and dm2 = "S05", that is, everything up to S05.
void takeUnitCodes(const std::string& kind, const std::string& lowerText, const std::string& upperText,
                   std::optional<std::string>& dm1, std::optional<std::string>& dm2) {
    const bool bySupplier = kind == supplierKind();
    const bool byClass = kind == supplierClassKind();
    if (std::string code = trim(lowerText); !code.empty()) {
        dm1 = code;
    } else if (bySupplier) {
        dm1 = kSupplierLowerBound;
    } else if (byClass) {
        dm1 = classLowerBound();
    }
    if (std::string code = trim(upperText); !code.empty()) {
        dm2 = code;
    } else if (bySupplier) {
        dm2 = supplierUpperBound();
    } else if (byClass) {
        dm2 = classUpperBound();
    }
}

// The reverse of the filling-in done by takeUnitCodes. A null code and the default both come out
// empty, so an open end stays open when the dialog is confirmed again.
std::string codeForBox(const std::optional<std::string>& code, const std::string& itsDefault) {
    const std::string c = code.value_or(std::string());
    return c == itsDefault ? std::string() : c;
}

void UnitRangeDialog::lookUp(uo_singleedit& box, Control& next) {
    lookUpUnitCode(*this, trim(dx.text()), box, next);
}

void UnitRangeDialog::confirmRange() {
    if (takeRange()) confirm();
}

// Checks everything before writing to is_1, so a refused range leaves the record as it was.
bool UnitRangeDialog::takeRange() {
    const std::string kind = trim(dx.text());
    if (kind.empty()) {
        msg(session().gs_tsxx, "请选择【 供应商对象 】!"_gbk_text);
        return false;
    }
    // Reversed months would give an opening and a closing balance that are neither.
    std::string first = monthFromBox(rq1.text(), kFirstMonth), last = monthFromBox(rq2.text(), kLastMonth);
    // Comparing text is enough because the months are six digits with the year first: "202512"
    // sorts before "202601". Equal months pass, and two empty boxes give 190001 to 207906.
    if (last < first) {
        msg(session().gs_tsxx, "起始年月不能晚于截止年月！"_gbk_text);
        rq1.setFocus();
        return false;
    }
    is_1.dx = kind;
    takeUnitCodes(kind, dm1.text(), dm2.text(), is_1.dm1, is_1.dm2);
    is_1.rq1 = std::move(first);
    is_1.rq2 = std::move(last);
    return true;
}

}  // namespace acp
