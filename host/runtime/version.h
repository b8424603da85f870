#pragma once
// The program's version: the release number of the build and, when built from a git checkout, the
// commit. The build writes the two values at every build (cmake/version.cmake), so the commit is
// the one built even when CMake did not run again.
#include <string>
#include <string_view>

namespace acp {

std::string_view versionNumber();  // "0.1.0"
std::string_view versionCommit();  // "3f2c1ab90d12", "-dirty" added for uncommitted changes; "" outside git
std::string versionText();         // "0.1.0 (3f2c1ab90d12)", or the number alone outside git

}  // namespace acp
