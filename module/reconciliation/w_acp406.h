#pragma once
// The AP-to-GL reconciliation: at a date, the payables subledger's balance beside the general
// ledger's control accounts, and the items that make the difference, a row each with its share;
// a row's document or voucher a double-click away.
#include "host/runtime/controls.h"
#include "module/frame/shared_report.h"
#include "module/reconciliation/reconciliation_criteria.h"

namespace acp {

class w_acp406 : public SharedReport {
  public:
    explicit w_acp406(Session& session);

    us_acp406_01 is_1;

    bool ue_before_open() override;
    long ue_cus(int ai_select) override;

    void wf_retrieve();

  private:
    // The document or the voucher behind the row.
    void openRow(long row);
    void showPrintHeading() override;
};

}  // namespace acp
