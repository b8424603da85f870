#include "module/supplier_ledger/w_acp402_01.h"

namespace acp {

w_acp402_01::w_acp402_01(Session& session) : UnitRangeDialog(session, "w_acp402_01") {
    title = "供应商总账查询范围"_gbk;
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

    continueAfterUpperCode(rq1);
}

}  // namespace acp
