#pragma once
// The statements' query dialog: a month range and a supplier range with look-ups.
#include "host/runtime/controls.h"
#include "host/services/w_large.h"
#include "module/frame/frame.h"
#include "module/statements/statement_criteria.h"

namespace acp {

class w_acp407_01 : public CriteriaDialog<w_small, us_acp407_01> {
  public:
    explicit w_acp407_01(Session& session);

    Label st_1;
    uo_editmask rq1;
    Label st_2;
    uo_editmask rq2;
    Label st_3;
    uo_singleedit dm1;
    Label st_4;
    uo_singleedit dm2;
    uo_color_button_ok st_6;
    uo_color_button_cancel st_7;
    GroupBox gb_1;

    // Focus on the first month, the accounting period's months; on a reopening (times 2) the
    // received criteria.
    void open() override;

  private:
    void layOut();
    void showReceived();
    void confirmCriteria();
};

}  // namespace acp
