#pragma once
// The supplier statements: per supplier over a month range the opening balance, the documents and
// settlements in date order with the supplier's own source numbers and a running balance, the
// closing balance; below, each closing balance split into the aged payables' bands. A document or
// settlement line opens its document; command 3 writes a balance confirmation letter to each
// supplier.
#include <optional>
#include <vector>

#include "host/runtime/controls.h"
#include "host/runtime/print_batch.h"
#include "module/frame/shared_report.h"
#include "module/statements/letters.h"
#include "module/statements/statement_criteria.h"

namespace acp {

class w_acp407 : public SharedReport {
  public:
    explicit w_acp407(Session& session);

    uo_dw_d dw_2;  // the closing balances by age band
    uo_dw_d dw_4;  // the letter layout, filled for one supplier at a time (never shown)
    us_acp407_01 is_1;

    bool ue_before_open() override;
    long ue_cus(int ai_select) override;

    void wf_retrieve();
    // The letters of the statements on screen, one per supplier; none, after a message saying why,
    // when the statements or their age bands are not whole.
    std::optional<PrintBatch> letterBatch();

  private:
    void showPrintHeading() override;
    // The aged balances at the end of the last month, in the view for the range's width.
    void retrieveAging();
    // Each supplier's closing line against its aged balance: both follow the same rules, so a
    // difference is a fault the user must hear of.
    void checkClosingBalances();
    void openLine(long row);
    void printLetters();
    // Supplier `code`'s age bands 1-3 and 4-6 as a letter prints them.
    std::pair<std::string, std::string> agedBands(const std::string& code);

    std::vector<StatementBlock> letters_;
};

// The last day of a six-digit month ("202606": 2026-06-30).
DateTime lastDayOfStatementMonth(const std::string& month);

}  // namespace acp
