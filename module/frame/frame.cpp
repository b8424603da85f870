#include "module/frame/frame.h"

#include "host/runtime/convert.h"
#include "host/runtime/text.h"

namespace acp {

bool accountingPeriodIsSet(Session& session, const std::string& pattern) {
    const std::string unset = trim(formatValue(Value(kNoDate), pattern));
    for (const char* which : {"1", "2"}) {
        DateTime d = f_acr_get_qsjzrq(session, which, "2");
        if (trim(formatValue(Value(d), pattern)) == unset) return false;
    }
    return true;
}

ResultWindow::ResultWindow(Session& session, std::string className) : w_large(session, std::move(className)) {
    type = WindowType::Main;
}

void ResultWindow::openPreview(us_preview_parameter record) {
    record.i_datawindow_type = 1;
    record.s_winname = className();
    session().openWithParm("w_sys_dwpreview", record);
}

bool ResultWindow::askPrintOptions(DataView& layout) {
    us_preview_parameter record;
    record.dw_datawindow_name = &layout;
    record.s_winname = className();
    session().openWithParm("w_sys_print_option", record);
    return session().message.doubleParm == 1;
}

DetailWindow::DetailWindow(Session& session, std::string className) : w_large(session, std::move(className)) {
    type = WindowType::Response;
    resizable = false;
}

bool DetailWindow::ue_before_open() {
    if (!w_large::ue_before_open()) return false;
    is_menu = "m_sys_10";
    return true;
}

void chainEnter(Control& from, const std::string& event, Control& to) {
    from.on(event, [&to](EventArgs& args) {
        if (args.key == kKeyEnter) to.setFocus();
    });
}

}  // namespace acp
