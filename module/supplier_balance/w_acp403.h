#pragma once
// The supplier balance report: opening balance, debit, credit and closing balance per supplier or
// supplier class over a month range, within a closing-balance range.
#include <string>

#include "host/runtime/controls.h"
#include "host/services/records.h"
#include "module/frame/frame.h"

namespace acp {

class w_acp403 : public ResultWindow {
  public:
    explicit w_acp403(Session& session);

    tvk_vo_toolbar dw_toolbar;
    GroupBox gb_1;
    uo_dw_d dw_2;  // criteria strip: narrows the report to one code
    uo_dw_d dw_1;  // the report
    uo_dw_d dw_3;  // print layout, sharing dw_1's rows

    us_acr402_01 is_1;
    std::string is_khdm;
    Decimal idec_ye1;
    Decimal idec_ye2;

    bool ue_before_open() override;
    long ue_cus(int ai_select) override;
    void ue_preview() override;
    void ue_print() override;
    void ue_lock() override;
    void ue_query() override;

    void wf_retrieve();

  private:
    // Binds the strip by is_1.dx; the first time also its label and the class range defaults.
    void setUpStrip(bool first);
    void narrowTo(const std::string& code);
    void drillDown();
};

}  // namespace acp
