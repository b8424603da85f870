#pragma once
// The host's own windows: the settlement and voucher pop-ups, the print preview, the print options
// and the code pick list.
namespace acp {
class Session;
void registerHostWindows(Session& session);
}  // namespace acp
