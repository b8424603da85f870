#pragma once
// The supplier ledger: per supplier or supplier class and per month the debit, credit, closing
// balance and rates, with a one-row strip that narrows the grid to one unit.
#include <string>

#include "host/runtime/controls.h"
#include "host/services/records.h"
#include "module/frame/frame.h"

namespace acp {

class w_acp402 : public ResultWindow {
  public:
    explicit w_acp402(Session& session);

    tvk_vo_toolbar dw_toolbar;
    GroupBox gb_1;
    uo_dw_d dw_2;  // the strip: picks one unit
    uo_dw_d dw_1;  // the ledger
    uo_dw_d dw_3;  // print layout, showing dw_1's rows

    us_acr402_01 is_1;
    std::string is_khdm;  // the unit last picked in the strip

    bool ue_before_open() override;
    long ue_cus(int ai_select) override;
    void ue_preview() override;
    void ue_print() override;
    void ue_lock() override;
    void ue_query() override;

    void wf_retrieve();

  private:
    // Binds the strip for is_1.dx and fills its list; at opening also its heading and the class
    // range defaults.
    void setUpStrip(bool opening);
    void narrowTo(const std::string& code);
    // The picked unit's name for the printed heading; false when its look-up failed.
    bool unitName(std::string& name);
};

}  // namespace acp
