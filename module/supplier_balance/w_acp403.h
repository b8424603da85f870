#pragma once
// The supplier balance report: opening balance, debit, credit and closing balance per supplier or
// supplier class over a month range, within a closing-balance range.
#include <vector>

#include "module/frame/unit_report.h"

namespace acp {

class w_acp403 : public UnitRangeReport {
  public:
    explicit w_acp403(Session& session);

    // The closing-balance bounds retrieved with; none where the criteria give none.
    std::optional<Decimal> idec_ye1;
    std::optional<Decimal> idec_ye2;

    bool ue_before_open() override;
    long ue_cus(int ai_select) override;
    std::optional<us_preview_parameter> previewRecord() override;
    void ue_print() override;

    // Takes the balance bounds of is_1 (open where null or zero) and retrieves.
    void wf_retrieve() override;

  protected:
    std::vector<Value> reportArgs(Value lower, Value upper) const override;

  private:
    void drillDown();
    // Command 2: the ledger of the current row's unit over the same months.
    void openLedger();
};

}  // namespace acp
