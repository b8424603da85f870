/*
 * Loads dw_1 by the document number that open() takes from the session's message, once the base
 * class has opened the window.
 */
#include "module/payables_inquiry/w_acp401_02.h"

#include "host/runtime/session.h"

namespace acp {

w_acp401_02::w_acp401_02(Session& session) : DetailWindow(session, "w_acp401_02") {
    title = "应付单据"_gbk;
    hasMenu = false;
    width = 3200;
    height = 1200;
    dw_toolbar.geometry = {0, 0, 3200, 110};
    dw_1.geometry = {0, 120, 3180, 860};
    cb_1.geometry = {20, 1010, 300, 100};
    cb_1.isCancel = true;
    cb_1.setMnemonic('C');
    cb_1.on("clicked", [this](EventArgs&) { closeWindow(); });
}

void w_acp401_02::open() {
    DetailWindow::open();
    // The base class may have closed the window already; nothing is retrieved then.
    if (isClosed()) return;
    // A missing parameter becomes an empty number, and the retrieval still runs.
    std::string document = session().message.stringParm.value_or("");
    dw_1.setTransObject(session().sqlca);
    dw_1.retrieve({Value(document)});
    dw_1.setReadOnly(true);
}

void w_acp401_02::resize(int newWidth, int newHeight) {
    Window::resize(newWidth, newHeight);
}

}  // namespace acp
