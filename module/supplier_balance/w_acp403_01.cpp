#include "module/supplier_balance/w_acp403_01.h"

#include "host/runtime/convert.h"
#include "host/runtime/text.h"

namespace acp {

namespace {

// A stored bound as the box shows it; a null bound leaves the box empty.
std::string boundDisplay(const std::optional<Decimal>& bound) {
    return bound ? bound->toString() : std::string();
}

}  // namespace

w_acp403_01::w_acp403_01(Session& session)
    : UnitRangeDialog(session, "w_acp403_01"),
      st_8(*this, "st_8", "余额范围"_gbk),
      ye1(*this, "ye1", uo_editmask::Mask::Number, "###,###,###,##0.00"),
      ye2(*this, "ye2", uo_editmask::Mask::Number, "###,###,###,##0.00"),
      st_9(*this, "st_9", "_____") {
    title = "供应商余额表查询范围"_gbk;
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
    st_8.captions(ye1, 'B');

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

    continueAfterUpperCode(ye1);
    chainEnter(ye1, "ue_key", ye2);
    chainEnter(ye2, "ue_key", rq1);
}

void w_acp403_01::showReceivedRange() {
    UnitRangeDialog::showReceivedRange();
    ye1.setText(boundDisplay(is_1.ye1));
    ye2.setText(boundDisplay(is_1.ye2));
}

void w_acp403_01::confirmRange() {
    if (!takeRange()) return;
    // A bound the box cannot show ("none") keeps the record's value; an emptied box reads as 0, the
    // open bound.
    if (trim(ye1.text()) != "none") is_1.ye1 = decimalFromText(ye1.text());
    if (trim(ye2.text()) != "none") is_1.ye2 = decimalFromText(ye2.text());
    confirm();
}

}  // namespace acp
