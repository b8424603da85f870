#pragma once
// The aged payables' query-range dialog: the kind of unit, a code range with look-ups, the as-of
// date and the upper ends in days of the first five age bands.
#include <array>

#include "host/runtime/controls.h"
#include "host/services/w_large.h"
#include "module/aging/aging_criteria.h"
#include "module/frame/frame.h"

namespace acp {

class w_acp404_01 : public CriteriaDialog<w_small, us_acp404_01> {
  public:
    explicit w_acp404_01(Session& session);

    uo_dropdownlistbox dx;
    Label st_1;
    Label st_2;
    uo_singleedit dm1;
    Label st_4;
    uo_singleedit dm2;
    Label st_3;
    uo_editmask rq;
    Label st_5;
    std::array<uo_editmask, kAgeBands - 1> ts;
    uo_color_button_ok st_6;
    uo_color_button_cancel st_7;
    GroupBox gb_1;

    // Focus on the kind; the period's end and the default bands, or on a reopening (times 2) the
    // received criteria.
    void open() override;

  private:
    void layOut();
    void showReceived();
    void confirmCriteria();
};

}  // namespace acp
