#pragma once
namespace acp {
class Session;
void registerPayablesWindows(Session& session);  // w_acp401, w_acp401_01, w_acp401_02
}  // namespace acp
