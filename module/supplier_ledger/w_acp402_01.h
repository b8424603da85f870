#pragma once
// The ledger's query-range dialog: the kind of unit, a range of unit codes and a range of months.
#include "module/frame/unit_criteria.h"

namespace acp {

class w_acp402_01 : public UnitRangeDialog {
  public:
    explicit w_acp402_01(Session& session);
};

}  // namespace acp
