#pragma once
// A result window over one report list and a print layout that shows the list's rows: opened only
// within a set accounting period, the list growing with the window, menu m_sys_20 with command 1 the
// query range; the layout previewed and printed with its heading brought up to date first. The list,
// dw_1, is what the window's lock and query commands work on, as in every window.
#include <string>

#include "host/runtime/controls.h"
#include "module/frame/frame.h"

namespace acp {

class SharedReport : public ResultWindow {
  public:
    tvk_vo_toolbar dw_toolbar;
    uo_dw_d dw_1;  // the report
    uo_dw_d dw_3;  // print layout, showing dw_1's rows

    // False when the accounting period is not set; a derived window then asks its criteria.
    bool ue_before_open() override;
    std::optional<us_preview_parameter> previewRecord() override;
    void ue_print() override;

  protected:
    // `previewTitle` (GBK) names the preview.
    SharedReport(Session& session, std::string className, std::string reportView, std::string printView,
                 std::string previewTitle);
    // Puts what the criteria say into the print layout's heading.
    virtual void showPrintHeading() = 0;
    // The opening once the first dialog has answered (`confirmed`): a cancelled one closes the
    // window; otherwise the list turns read-only and shows its rows in the print layout too. False
    // when the window closed.
    bool shareConfirmedReport(bool confirmed);

  private:
    std::string title_;
};

}  // namespace acp
