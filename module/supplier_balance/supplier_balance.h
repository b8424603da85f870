#pragma once
namespace acp {
class Session;
void registerBalanceWindows(Session& session);  // w_acp403, w_acp403_01, w_acp403_02
}  // namespace acp
