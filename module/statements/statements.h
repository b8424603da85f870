#pragma once
namespace acp {
class Session;
void registerStatementWindows(Session& session);  // w_acp407, w_acp407_01
}  // namespace acp
