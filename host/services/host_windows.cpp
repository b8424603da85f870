/*
 * Hands the session one factory per host window, filed under the class name; no window is built
 * until a factory runs, so registration must come before the first opening by name.
 */
#include "host/services/host_windows.h"

#include <memory>

#include "host/runtime/session.h"
#include "host/services/host_window_classes.h"

namespace acp {

namespace {

template <typename W>
void add(Session& session, const char* name) {
    session.registerWindow(name, [](Session& s) { return std::make_unique<W>(s); });
}

}  // namespace

void registerHostWindows(Session& session) {
    add<w_acr_popjs>(session, "w_acr_popjs");
    add<w_acr_poppz>(session, "w_acr_poppz");
    add<w_sys_dwpreview>(session, "w_sys_dwpreview");
    add<w_sys_print_option>(session, "w_sys_print_option");
    add<w_sys_query>(session, "w_sys_query");
    add<w_sys_codelist>(session, "w_sys_codelist");
}

}  // namespace acp
