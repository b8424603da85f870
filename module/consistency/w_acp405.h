#pragma once
// The consistency report: over a supplier range and a period, the payable data that contradicts
// itself, a row per broken rule with its figures (kConsistencyRules); a document's detail is a
// double-click away.
#include "host/runtime/controls.h"
#include "module/consistency/consistency_criteria.h"
#include "module/frame/shared_report.h"

namespace acp {

class w_acp405 : public SharedReport {
  public:
    explicit w_acp405(Session& session);

    us_acp405_01 is_1;

    bool ue_before_open() override;
    long ue_cus(int ai_select) override;

    void wf_retrieve();

  private:
    // The detail of the document in `row`, when the row is one.
    void openDocument(long row);
    // The print layout's period.
    void showPrintHeading() override;
};

}  // namespace acp
