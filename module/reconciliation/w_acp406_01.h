#pragma once
// The reconciliation's query dialog: the as-of date, the control accounts' prefix and a supplier
// range with look-ups.
#include "host/runtime/controls.h"
#include "host/services/w_large.h"
#include "module/frame/frame.h"
#include "module/frame/unit_criteria.h"
#include "module/reconciliation/reconciliation_criteria.h"

namespace acp {

class w_acp406_01 : public CodeRangeDialog<us_acp406_01> {
  public:
    explicit w_acp406_01(Session& session);

    Label st_1;
    uo_editmask rq;
    Label st_3;
    uo_singleedit km;

    // Focus on the date, the end of the accounting period; on a reopening (times 2) the received
    // criteria.
    void open() override;

  private:
    void layOut();
    void showReceived();
    void confirmCriteria() override;
};

}  // namespace acp
