#pragma once
namespace acp {
class Session;
void registerReconciliationWindows(Session& session);  // w_acp406, w_acp406_01
}  // namespace acp
