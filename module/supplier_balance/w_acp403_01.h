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
    // The class kind's upper default (一级) as well as the supplier one.
    bool isDefaultUpperCode(const std::string& code) const override;
    void confirmRange() override;
};

}  // namespace acp
