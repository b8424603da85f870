/*
 * Builds a report window whose print layout borrows its rows from the list on screen.
 * ue_before_open does the checks, resizing and menu; a derived window then passes its dialog's
 * answer to shareConfirmedReport, which ties the two data windows together. Preview and printing
 * both go through showPrintHeading first, so the heading follows the current criteria.
 */
#include "module/frame/shared_report.h"

#include "host/runtime/session.h"
#include "host/runtime/text.h"

namespace acp {

SharedReport::SharedReport(Session& session, std::string className, std::string reportView,
                           std::string printView, std::string previewTitle)
    : ResultWindow(session, std::move(className)),
      dw_toolbar(*this, "dw_toolbar"),
      dw_1(*this, "dw_1", std::move(reportView)),
      dw_3(*this, "dw_3", std::move(printView)),
      title_(std::move(previewTitle)) {
    width = 3600;
    height = 2240;
    dw_3.setVisible(false);
    dw_toolbar.geometry = {0, 0, 3600, 100};
    // Starts 10 units below the toolbar, which ends at 100, and ends at 110 + 2030 = 2140, inside
    // the window's 2240.
    dw_1.geometry = {10, 110, 3580, 2030};
}

bool SharedReport::ue_before_open() {
    if (!ResultWindow::ue_before_open()) return false;
    if (!accountingPeriodIsSet(session(), "yyyy/mm/dd")) return false;
    inv_resize.of_register(dw_1, 0, 0, 100, 100);
    inv_resize.of_register(dw_toolbar, 0, 0, 100, 0);
    is_menu = "m_sys_20";
    is_menutext[1] = "查询范围"_gbk;
    return true;
}

bool SharedReport::shareConfirmedReport(bool confirmed) {
    if (!confirmed) {
        closeWindow();
        return false;
    }
    dw_1.setReadOnly(true);
    if (dw_1.shareData(dw_3) != 1) {
        session().messageBox(session().gs_tsxx, "数据窗口共享失败！"_gbk_text);
        closeWindow();
        return false;
    }
    return true;
}

std::optional<us_preview_parameter> SharedReport::previewRecord() {
    showPrintHeading();
    us_preview_parameter parm;
    parm.dw_datawindow_name = &dw_3;
    parm.s_title = title_;
    parm.s_string = "nop";
    return parm;
}

void SharedReport::ue_print() {
    showPrintHeading();
    if (!askPrintOptions(dw_3)) return;
    // The preview is handed this same control, so a zoom left on it could otherwise scale the
    // paper output.
    dw_3.modify("datawindow.zoom='100'");
    dw_3.print(true);
}

}  // namespace acp
