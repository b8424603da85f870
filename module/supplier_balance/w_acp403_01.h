#pragma once
// The balance query-range dialog: the kind of unit, a code range, a balance range and a month range.
#include "module/frame/unit_criteria.h"

namespace acp {

class w_acp403_01 : public UnitRangeDialog {
  public:
    explicit w_acp403_01(Session& session);

    Label st_8;
    uo_editmask ye1;
    uo_editmask ye2;
    Label st_9;

  protected:
    void showReceivedRange() override;
    void confirmRange() override;
};

}  // namespace acp
