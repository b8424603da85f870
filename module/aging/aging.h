#pragma once
namespace acp {
class Session;
void registerAgingWindows(Session& session);  // w_acp404, w_acp404_01, w_acp404_02
}  // namespace acp
