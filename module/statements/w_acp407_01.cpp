/*
 * Asks for the month range and supplier range of the statements. The constructor builds the boxes
 * and chains Enter from the months on to the codes. On opening, the months start from
 * f_acr_get_qsjzrq, and a reopening replaces them with the received criteria. Confirming turns the
 * box texts into is_1.
 */
#include "module/statements/w_acp407_01.h"

#include <string>

#include "host/runtime/convert.h"
#include "host/runtime/text.h"
#include "host/services/functions.h"
#include "module/frame/unit_criteria.h"

namespace acp {

w_acp407_01::w_acp407_01(Session& session)
    : CodeRangeDialog(session, "w_acp407_01", "供应商代码"_gbk),
      st_1(*this, "st_1", "对账年月"_gbk),
      rq1(*this, "rq1", uo_editmask::Mask::Month, "yyyy/mm"),
      st_3(*this, "st_3", "___"),
      rq2(*this, "rq2", uo_editmask::Mask::Month, "yyyy/mm") {
    title = "供应商对账单"_gbk;
    layOut();
    st_1.captions(rq1, 'M');
    chainEnter(rq1, "ue_key", rq2);
    chainEnter(rq2, "ue_key", dm1);
    chainCodes(st_6);
}

// Rows top to bottom: the months, the codes; the buttons at the bottom right.
void w_acp407_01::layOut() {
    placeFrame(2);
    setTabOrder({&rq1, &rq2, &dm1, &dm2, &st_6, &st_7});
    placeRange(0, st_1, rq1, st_3, rq2);
    placeCodes(1);
}

void w_acp407_01::open() {
    CriteriaDialog::open();
    rq1.setFocus();
    rq1.setText(toText(Value(f_acr_get_qsjzrq(session(), "1", "2")), "yyyy/mm"));
    rq2.setText(toText(Value(f_acr_get_qsjzrq(session(), "2", "2")), "yyyy/mm"));
    // The default months are already in the boxes here, so received criteria overwrite them when
    // times is 2.
    receiveRecord();
    if (is_1.times == 2) showReceived();
}

void w_acp407_01::showReceived() {
    rq1.setText(monthForBox(is_1.rq1));
    rq2.setText(monthForBox(is_1.rq2));
    dm1.setText(codeForBox(is_1.dm1, kSupplierLowerBound));
    dm2.setText(codeForBox(is_1.dm2, supplierUpperBound()));
}

void w_acp407_01::confirmCriteria() {
    // Reversed months would give an opening and a closing balance that are neither.
    std::string first = monthFromBox(rq1.text(), kFirstMonth), last = monthFromBox(rq2.text(), kLastMonth);
    // Six-digit months compare as text in date order: "202512" is less than "202601". Equal months
    // pass, giving a one-month range. A refusal returns before is_1 is touched.
    if (last < first) {
        msg(session().gs_tsxx, "起始年月不能晚于截止年月！"_gbk_text);
        rq1.setFocus();
        return;
    }
    takeUnitCodes(supplierKind(), dm1.text(), dm2.text(), is_1.dm1, is_1.dm2);
    is_1.rq1 = std::move(first);
    is_1.rq2 = std::move(last);
    confirm();
}

}  // namespace acp
