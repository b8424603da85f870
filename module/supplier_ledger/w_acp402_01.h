#pragma once
// The ledger's query-range dialog: the kind of unit, a range of unit codes and a range of months.
#include "host/runtime/controls.h"
#include "host/services/records.h"
#include "host/services/w_large.h"
#include "module/frame/frame.h"

namespace acp {

class w_acp402_01 : public CriteriaDialog<w_small, us_acr402_01> {
  public:
    explicit w_acp402_01(Session& session);

    uo_dropdownlistbox dx;
    Label st_1;
    Label st_2;
    Label st_3;
    uo_singleedit dm1;
    Label st_4;
    uo_singleedit dm2;
    uo_editmask rq1;
    uo_editmask rq2;
    Label st_5;
    uo_color_button_ok st_6;
    uo_color_button_cancel st_7;
    GroupBox gb_1;
    Line ln_1;
    Line ln_2;

    void open() override;

  private:
    void showReceivedRange();
    void lookUp(uo_singleedit& box, Control& next);
    void confirmRange();
};

}  // namespace acp
