/*
 * Ties each window name to a factory, so the session can build the report or its query dialog from
 * the name alone.
 */
#include <memory>

#include "host/runtime/session.h"
#include "module/reconciliation/reconciliation.h"
#include "module/reconciliation/w_acp406.h"
#include "module/reconciliation/w_acp406_01.h"

namespace acp {

void registerReconciliationWindows(Session& session) {
    session.registerWindow("w_acp406", [](Session& s) { return std::make_unique<w_acp406>(s); });
    session.registerWindow("w_acp406_01", [](Session& s) { return std::make_unique<w_acp406_01>(s); });
}

}  // namespace acp
