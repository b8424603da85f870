/*
 * Ties three window names to factories, each building a new window for the session passed in and
 * handing over its ownership, so that windows can be opened by name.
 */
#include <memory>

#include "host/runtime/session.h"
#include "module/payables_inquiry/payables_inquiry.h"
#include "module/payables_inquiry/w_acp401.h"
#include "module/payables_inquiry/w_acp401_01.h"
#include "module/payables_inquiry/w_acp401_02.h"

namespace acp {

void registerPayablesWindows(Session& session) {
    session.registerWindow("w_acp401", [](Session& s) { return std::make_unique<w_acp401>(s); });
    session.registerWindow("w_acp401_01", [](Session& s) { return std::make_unique<w_acp401_01>(s); });
    session.registerWindow("w_acp401_02", [](Session& s) { return std::make_unique<w_acp401_02>(s); });
}

}  // namespace acp
