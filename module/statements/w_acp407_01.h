#pragma once
// The statements' query dialog: a month range and a supplier range with look-ups.
#include "host/runtime/controls.h"
#include "module/frame/unit_criteria.h"
#include "module/statements/statement_criteria.h"

namespace acp {

class w_acp407_01 : public CodeRangeDialog<us_acp407_01> {
  public:
    explicit w_acp407_01(Session& session);

    Label st_1;
    uo_editmask rq1;
    Label st_3;
    uo_editmask rq2;

    // Focus on the first month, the accounting period's months; on a reopening (times 2) the
    // received criteria.
    void open() override;

  private:
    void layOut();
    void showReceived();
    void confirmCriteria() override;
};

}  // namespace acp
