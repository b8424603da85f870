#pragma once
// The supplier ledger: per supplier or supplier class and per month the debit, credit, closing
// balance and rates, with a one-row strip that narrows the grid to one unit.
#include <optional>
#include <string>
#include <vector>

#include "module/frame/unit_report.h"

namespace acp {

class w_acp402 : public UnitRangeReport {
  public:
    explicit w_acp402(Session& session);

    bool ue_before_open() override;
    long ue_cus(int ai_select) override;
    std::optional<us_preview_parameter> previewRecord() override;
    void ue_print() override;

  protected:
    std::vector<Value> reportArgs(Value lower, Value upper) const override;

  private:
    struct LedgerMonth {
        std::string supplier;
        int year, month;
    };
    // The supplier and month of the current row for `command`; none, after a message naming the
    // command, unless the ledger is by supplier and the row is a month row.
    std::optional<LedgerMonth> currentMonth(int command);
    // Command 2: the document inquiry for the supplier and month of the current month row.
    void openMonthDocuments();
    // Command 3: the settlements of that supplier and month (w_acp402_02).
    void openMonthSettlements();
    // The picked unit's name for the printed heading; false when its look-up failed.
    bool unitName(std::string& name);
    // Puts the range's months and the picked unit's name into dw_3's heading, and into `modify` as
    // the preview's modification; false when the name's look-up failed.
    bool headPrintLayout(std::string& modify);
};

}  // namespace acp
