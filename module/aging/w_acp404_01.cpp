/*
 * Asks for the criteria of the aged payables and hands them back in is_1. open() fills in the
 * defaults, then takes the caller's record and shows its values instead when `times` is 2.
 * confirmCriteria() checks the boxes from top to bottom and writes is_1 only after these checks
 * pass, so a refused entry leaves the record as it was.
 */
#include "module/aging/w_acp404_01.h"

#include <charconv>
#include <string>

#include "host/runtime/convert.h"
#include "host/runtime/text.h"
#include "host/services/functions.h"
#include "module/frame/unit_criteria.h"

namespace acp {
namespace {

constexpr const char* kDatePattern = "yyyy/mm/dd";

uo_editmask bandBox(Window& w, int band) {
    return uo_editmask(w, "ts" + std::to_string(band), uo_editmask::Mask::Number, "####0", "99999");
}

}  // namespace

w_acp404_01::w_acp404_01(Session& session)
    : CodeRangeDialog(session, "w_acp404_01", "查询代码"_gbk),
      dx(*this, "dx", {supplierKind(), supplierClassKind()}),
      st_1(*this, "st_1", "查询对象"_gbk),
      st_3(*this, "st_3", "截止日期"_gbk),
      rq(*this, "rq", uo_editmask::Mask::Date, kDatePattern),
      st_5(*this, "st_5", "账龄区间(天)"_gbk),
      ts{bandBox(*this, 1), bandBox(*this, 2), bandBox(*this, 3), bandBox(*this, 4), bandBox(*this, 5)} {
    title = "账龄分析"_gbk;
    layOut();
    st_1.captions(dx, 'T');
    st_3.captions(rq, 'D');
    st_5.captions(ts[0], 'A');

    // Enter moves through the boxes in the order layOut() gives the Tab key; a new box has to be
    // added to both.
    chainEnter(dx, "ue_press", dm1);
    chainCodes(rq);
    chainEnter(rq, "ue_key", ts[0]);
    for (std::size_t i = 0; i + 1 < ts.size(); ++i) chainEnter(ts[i], "ue_key", ts[i + 1]);
    chainEnter(ts.back(), "ue_key", st_6);

    // Codes of one kind mean nothing in the other.
    dx.on("modified", [this](EventArgs&) {
        dm1.setText({});
        dm2.setText({});
    });
}

std::string w_acp404_01::unitKind() const {
    return trim(dx.text());
}

// Rows top to bottom: object, codes, as-of date, the five band ends; the buttons at the bottom right.
void w_acp404_01::layOut() {
    placeFrame(4);
    setTabOrder({&dx, &dm1, &dm2, &rq, &ts[0], &ts[1], &ts[2], &ts[3], &ts[4], &st_6, &st_7});
    placeBox(0, st_1, dx);
    placeCodes(1);
    placeBox(2, st_3, rq);
    st_5.geometry = {50, 520, 380, 72};
    // The boxes stand 250 apart and are 220 wide, so they start at 440, 690, 940, 1190 and 1440
    // with gaps of 30.
    for (std::size_t i = 0; i < ts.size(); ++i)
        ts[i].geometry = {440 + static_cast<int>(i) * 250, 510, 220, 80};
}

void w_acp404_01::open() {
    CriteriaDialog::open();
    dx.setFocus();
    dx.selectItem(1);
    rq.setText(toText(Value(f_acr_get_qsjzrq(session(), "2", "2")), kDatePattern));
    for (std::size_t i = 0; i < ts.size(); ++i) ts[i].setText(std::to_string(kDefaultBandEnds[i]));
    receiveRecord();
    if (is_1.times == 2) showReceived();
}

void w_acp404_01::showReceived() {
    const std::string kind = is_1.dx.value_or(std::string());
    // The kind goes in before the codes: its modified handler empties both code boxes and would
    // wipe them if it ran afterwards.
    dx.setText(kind);
    const bool byClass = kind == supplierClassKind();
    dm1.setText(codeForBox(is_1.dm1, byClass ? classLowerBound() : kSupplierLowerBound));
    dm2.setText(codeForBox(is_1.dm2, byClass ? classUpperBound() : supplierUpperBound()));
    rq.setText(toText(Value(is_1.rq.date()), kDatePattern));
    for (std::size_t i = 0; i < ts.size(); ++i) ts[i].setText(std::to_string(is_1.ts[i]));
}

void w_acp404_01::confirmCriteria() {
    const std::string kind = trim(dx.text());
    if (kind.empty()) {
        msg(session().gs_tsxx, "请选择【 供应商对象 】!"_gbk_text);
        return;
    }
    const DateTime asOf = dateFromText(trim(rq.text()));
    if (asOf == kNoDate) {
        msg(session().gs_tsxx, "请输入正确的截止日期！"_gbk_text);
        rq.setFocus();
        return;
    }
    BandEnds ends{};
    for (std::size_t i = 0; i < ts.size(); ++i) {
        const std::string t = trim(ts[i].text());
        // The whole text must be used up: for "30x" the parse stops at the x and the entry is
        // refused. A minus sign does parse, hence the separate test for negative values.
        const auto [end, why] = std::from_chars(t.data(), t.data() + t.size(), ends[i]);
        if (t.empty() || why != std::errc() || end != t.data() + t.size() || ends[i] < 0) {
            msg(session().gs_tsxx, "请输入账龄区间的天数！"_gbk_text);
            ts[i].setFocus();
            return;
        }
    }
    // Ends such as 30, 60, 60 are refused here, because the third band would hold no days.
    if (!bandEndsRise(ends)) {
        msg(session().gs_tsxx, "账龄区间的天数必须逐段增大！"_gbk_text);
        ts[0].setFocus();
        return;
    }
    is_1.dx = kind;
    takeUnitCodes(kind, dm1.text(), dm2.text(), is_1.dm1, is_1.dm2);
    is_1.rq = asOf.date();
    is_1.ts = ends;
    confirm();
}

}  // namespace acp
