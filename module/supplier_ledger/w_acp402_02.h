#pragma once
// The settlements behind a ledger month: the valid settlements of one supplier's documents within
// the month, with their debit and credit and the totals, which are the month's debit and the
// settlements' share of its credit.
#include "host/runtime/controls.h"
#include "host/services/records.h"
#include "module/frame/frame.h"

namespace acp {

class w_acp402_02 : public DetailWindow {
  public:
    explicit w_acp402_02(Session& session);

    tvk_vo_toolbar dw_toolbar;
    uo_dw_d dw_1;

    // The supplier (dm1) and the month (rq1, six digits) of the ledger row.
    us_acr402_01 is_1;

    void open() override;
};

}  // namespace acp
