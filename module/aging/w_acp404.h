#pragma once
// The aged payables: per supplier or supplier class the open balance at the end of an as-of date
// and its split by the age of each document into six bands, with the documents behind a band.
#include <string>
#include <vector>

#include "host/runtime/controls.h"
#include "module/aging/aging_criteria.h"
#include "module/frame/frame.h"
#include "module/frame/shared_report.h"

namespace acp {

// What the band's document list receives: the criteria, the unit of the row and the band (1..6, or
// 0 for every open document of the unit).
struct AgingBand {
    us_acp404_01 criteria;
    std::string code;
    int band = 0;
};

class w_acp404 : public SharedReport {
  public:
    explicit w_acp404(Session& session);

    us_acp404_01 is_1;

    bool ue_before_open() override;
    long ue_cus(int ai_select) override;

    void wf_retrieve();

  private:
    // The documents behind the current row's cell in `column`: a band, or the whole balance.
    void openBand(const std::string& column);
    // Binds dw_1 to the view of is_1's kind with dw_3 showing its rows; false, after a message,
    // when the rows cannot be shared.
    bool bindReport();
    // The print layout's as-of date and both views' band headings.
    void showHeadings();
    void showPrintHeading() override { showHeadings(); }

    bool shared_ = false;
};

}  // namespace acp
