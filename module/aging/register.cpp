/*
 * Ties three window names to factories, each building its window on the heap for the session
 * passed in; w_acp404 opens its dialog and its document list by two of these names.
 */
#include <memory>

#include "host/runtime/session.h"
#include "module/aging/aging.h"
#include "module/aging/w_acp404.h"
#include "module/aging/w_acp404_01.h"
#include "module/aging/w_acp404_02.h"

namespace acp {

void registerAgingWindows(Session& session) {
    session.registerWindow("w_acp404", [](Session& s) { return std::make_unique<w_acp404>(s); });
    session.registerWindow("w_acp404_01", [](Session& s) { return std::make_unique<w_acp404_01>(s); });
    session.registerWindow("w_acp404_02", [](Session& s) { return std::make_unique<w_acp404_02>(s); });
}

}  // namespace acp
