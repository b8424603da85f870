/*
 * Joins release number and commit; an empty commit adds no parentheses.
 */
#include "host/runtime/version.h"

namespace acp {

std::string versionText() {
    std::string text(versionNumber());
    if (!versionCommit().empty()) text += " (" + std::string(versionCommit()) + ")";
    return text;
}

}  // namespace acp
