/*
 * Registers the balance report, its query dialog and its detail window with the session, each
 * under the name openWithParm uses, so a name changed here must change at its callers too.
 */
#include <memory>

#include "host/runtime/session.h"
#include "module/supplier_balance/supplier_balance.h"
#include "module/supplier_balance/w_acp403.h"
#include "module/supplier_balance/w_acp403_01.h"
#include "module/supplier_balance/w_acp403_02.h"

namespace acp {

void registerBalanceWindows(Session& session) {
    session.registerWindow("w_acp403", [](Session& s) { return std::make_unique<w_acp403>(s); });
    session.registerWindow("w_acp403_01", [](Session& s) { return std::make_unique<w_acp403_01>(s); });
    session.registerWindow("w_acp403_02", [](Session& s) { return std::make_unique<w_acp403_02>(s); });
}

}  // namespace acp
