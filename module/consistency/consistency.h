#pragma once
namespace acp {
class Session;
void registerConsistencyWindows(Session& session);  // w_acp405, w_acp405_01
}  // namespace acp
