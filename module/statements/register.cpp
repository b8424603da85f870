/*
 * Ties each window name to a factory, so the session can build the statements or their query
 * dialog from the name.
 */
#include <memory>

#include "host/runtime/session.h"
#include "module/statements/statements.h"
#include "module/statements/w_acp407.h"
#include "module/statements/w_acp407_01.h"

namespace acp {

void registerStatementWindows(Session& session) {
    session.registerWindow("w_acp407", [](Session& s) { return std::make_unique<w_acp407>(s); });
    session.registerWindow("w_acp407_01", [](Session& s) { return std::make_unique<w_acp407_01>(s); });
}

}  // namespace acp
