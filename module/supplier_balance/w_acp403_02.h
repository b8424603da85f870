#pragma once
// The supplier detail window: the detail lines behind one row of the balance report, with a running
// balance computed block by block.
#include "host/runtime/controls.h"
#include "host/services/records.h"
#include "module/frame/frame.h"

namespace acp {

class w_acp403_02 : public DetailWindow {
  public:
    explicit w_acp403_02(Session& session);

    tvk_vo_toolbar dw_toolbar;
    uo_dw_d dw_2;

    us_acr402_01 is_1;

    void open() override;
    void resize(int newWidth, int newHeight) override;
};

// Recomputes nqmye of dw_2's movement rows in the control (never in the database).
void applyRunningBalance(DataView& view);

}  // namespace acp
