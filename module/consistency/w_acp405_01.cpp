#include "module/consistency/w_acp405_01.h"

#include <string>

#include "host/runtime/convert.h"
#include "host/runtime/text.h"
#include "module/frame/unit_criteria.h"

namespace acp {
namespace {

constexpr const char* kDatePattern = "yyyy/mm/dd";

// A day as its box shows it; an open end (kNoDate) as an empty box.
std::string dayForBox(const DateTime& day) {
    // The test comes first so that the marker for an open end is not shown as a date;
    // confirmCriteria() gets kNoDate back from the empty box.
    return day == kNoDate ? std::string() : toText(Value(day.date()), kDatePattern);
}

}  // namespace

w_acp405_01::w_acp405_01(Session& session)
    : CodeRangeDialog(session, "w_acp405_01", "供应商代码"_gbk),
      st_3(*this, "st_3", "核对期间"_gbk),
      rq1(*this, "rq1", uo_editmask::Mask::Date, kDatePattern),
      st_5(*this, "st_5", "___"),
      rq2(*this, "rq2", uo_editmask::Mask::Date, kDatePattern) {
    title = "数据核对"_gbk;
    layOut();
    st_3.captions(rq1, 'D');
    chainCodes(rq1);
    chainEnter(rq1, "ue_key", rq2);
    chainEnter(rq2, "ue_key", st_6);
}

// Rows top to bottom: codes, period; the buttons at the bottom right.
void w_acp405_01::layOut() {
    placeFrame(2);
    setTabOrder({&dm1, &dm2, &rq1, &rq2, &st_6, &st_7});
    placeCodes(0);
    placeRange(1, st_3, rq1, st_5, rq2);
}

void w_acp405_01::open() {
    CriteriaDialog::open();
    dm1.setFocus();
    receiveRecord();
    if (is_1.times == 2) showReceived();
}

void w_acp405_01::showReceived() {
    dm1.setText(codeForBox(is_1.dm1, kSupplierLowerBound));
    dm2.setText(codeForBox(is_1.dm2, supplierUpperBound()));
    rq1.setText(dayForBox(is_1.rq1));
    rq2.setText(dayForBox(is_1.rq2));
}

void w_acp405_01::confirmCriteria() {
    // An empty box (the date boxes refuse a day that does not exist) leaves its end open.
    const DateTime first = dateFromText(trim(rq1.text()));
    const DateTime last = dateFromText(trim(rq2.text()));
    // The order is checked only when both ends are given, since kNoDate is a marker and not a day
    // to compare. Equal dates pass and make a period of one day, because the last day is included.
    if (first != kNoDate && last != kNoDate && last < first) {
        msg(session().gs_tsxx, "起始日期不能晚于截止日期！"_gbk_text);
        rq1.setFocus();
        return;
    }
    // From here on is_1 changes, so a check that can refuse the input belongs above this line.
    takeUnitCodes(supplierKind(), dm1.text(), dm2.text(), is_1.dm1, is_1.dm2);
    is_1.rq1 = first.date();
    is_1.rq2 = last.date();
    confirm();
}

}  // namespace acp
