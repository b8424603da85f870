/*
 * Asks for the as-of date, the account prefix and the supplier range of the reconciliation. open()
 * fills in defaults, receives the record and shows it on a reopening; confirmCriteria checks date
 * and prefix before it writes to is_1 and confirms.
 */
#include "module/reconciliation/w_acp406_01.h"

#include <string>

#include "host/runtime/convert.h"
#include "host/runtime/text.h"
#include "host/services/functions.h"
#include "module/frame/unit_criteria.h"

namespace acp {
namespace {

constexpr const char* kDatePattern = "yyyy/mm/dd";

}  // namespace

w_acp406_01::w_acp406_01(Session& session)
    : CodeRangeDialog(session, "w_acp406_01", "供应商代码"_gbk),
      st_1(*this, "st_1", "截止日期"_gbk),
      rq(*this, "rq", uo_editmask::Mask::Date, kDatePattern),
      st_3(*this, "st_3", "控制科目"_gbk),
      km(*this, "km", 15) {
    title = "总分核对"_gbk;
    layOut();
    st_1.captions(rq, 'D');
    st_3.captions(km, 'A');
    // Enter runs from the date through the accounts to the first code; chainCodes carries it on
    // from there.
    chainEnter(rq, "ue_key", km);
    chainEnter(km, "ue_press", dm1);
    chainCodes(st_6);
}

// Rows top to bottom: the date and the accounts, the codes; the buttons at the bottom right.
void w_acp406_01::layOut() {
    placeFrame(2);
    setTabOrder({&rq, &km, &dm1, &dm2, &st_6, &st_7});
    placeBox(0, st_1, rq);
    st_3.geometry = {968, 100, 268, 72};
    km.geometry = {1240, 90, 400, 80};
    placeCodes(1);
}

void w_acp406_01::open() {
    CriteriaDialog::open();
    rq.setFocus();
    // Defaults first: on a reopening showReceived replaces them with the criteria used before.
    rq.setText(toText(Value(f_acr_get_qsjzrq(session(), "2", "2")), kDatePattern));
    km.setText(kPayableAccounts);
    receiveRecord();
    if (is_1.times == 2) showReceived();
}

void w_acp406_01::showReceived() {
    // kNoDate shows as an empty box, which confirmCriteria refuses until a date is typed.
    rq.setText(is_1.rq == kNoDate ? std::string() : toText(Value(is_1.rq.date()), kDatePattern));
    km.setText(is_1.km);
    dm1.setText(codeForBox(is_1.dm1, kSupplierLowerBound));
    dm2.setText(codeForBox(is_1.dm2, supplierUpperBound()));
}

void w_acp406_01::confirmCriteria() {
    const DateTime day = dateFromText(trim(rq.text()));
    // dateFromText gives kNoDate for a text it can't read, so that day can't be used as an as-of
    // date.
    if (day == kNoDate) {
        msg(session().gs_tsxx, "请输入正确的截止日期！"_gbk_text);
        rq.setFocus();
        return;
    }
    const std::string accounts = trim(km.text());
    if (accounts.empty()) {
        msg(session().gs_tsxx, "请输入控制科目代码的开头，如 2121！"_gbk_text);
        km.setFocus();
        return;
    }
    // Nothing is written before both checks have passed, so a refused entry leaves is_1 as it was.
    takeUnitCodes(supplierKind(), dm1.text(), dm2.text(), is_1.dm1, is_1.dm2);
    is_1.rq = day.date();
    is_1.km = accounts;
    confirm();
}

}  // namespace acp
