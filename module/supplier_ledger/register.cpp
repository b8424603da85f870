/*
 * Registers the ledger report, its query dialog and its settlements window with the session, each
 * paired with a factory that builds a new window for the session it is handed.
 */
#include <memory>

#include "host/runtime/session.h"
#include "module/supplier_ledger/supplier_ledger.h"
#include "module/supplier_ledger/w_acp402.h"
#include "module/supplier_ledger/w_acp402_01.h"
#include "module/supplier_ledger/w_acp402_02.h"

namespace acp {

void registerLedgerWindows(Session& session) {
    session.registerWindow("w_acp402", [](Session& s) { return std::make_unique<w_acp402>(s); });
    session.registerWindow("w_acp402_01", [](Session& s) { return std::make_unique<w_acp402_01>(s); });
    session.registerWindow("w_acp402_02", [](Session& s) { return std::make_unique<w_acp402_02>(s); });
}

}  // namespace acp
