#pragma once
namespace acp {
class Session;
void registerLedgerWindows(Session& session);  // w_acp402, w_acp402_01, w_acp402_02
}  // namespace acp
