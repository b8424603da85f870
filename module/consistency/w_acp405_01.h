#pragma once
// The consistency report's query-range dialog: a supplier-code range with look-ups and a period
// of days.
#include "host/runtime/controls.h"
#include "host/services/w_large.h"
#include "module/consistency/consistency_criteria.h"
#include "module/frame/frame.h"
#include "module/frame/unit_criteria.h"

namespace acp {

class w_acp405_01 : public CodeRangeDialog<us_acp405_01> {
  public:
    explicit w_acp405_01(Session& session);

    Label st_3;
    uo_editmask rq1;
    Label st_5;
    uo_editmask rq2;

    // Focus on the first code; empty date boxes (all history: a fault of an earlier year is
    // found too), or on a reopening (times 2) the received criteria.
    void open() override;

  private:
    void layOut();
    void showReceived();
    void confirmCriteria() override;
};

}  // namespace acp
