/*
 * Ties the two consistency window names to factories, each returning a new window for the session
 * passed in; w_acp405 opens its dialog by the second name.
 */
#include <memory>

#include "host/runtime/session.h"
#include "module/consistency/consistency.h"
#include "module/consistency/w_acp405.h"
#include "module/consistency/w_acp405_01.h"

namespace acp {

void registerConsistencyWindows(Session& session) {
    session.registerWindow("w_acp405", [](Session& s) { return std::make_unique<w_acp405>(s); });
    session.registerWindow("w_acp405_01", [](Session& s) { return std::make_unique<w_acp405_01>(s); });
}

}  // namespace acp
