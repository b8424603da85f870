#pragma once
// The sizes the user gave the windows, kept per window class in the user's settings
// (~/.config/acp/acp.conf), so the next session opens them as they were left.
#include <QSize>
#include <string>

namespace acp {

// The size kept for windows of `className` (invalid when none).
QSize rememberedWindowSize(const std::string& className);
void rememberWindowSize(const std::string& className, QSize size);

}  // namespace acp
