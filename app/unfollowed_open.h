#pragma once
// Opening a file the user names so that it cannot be steered: a symbolic link standing at the name
// is refused rather than followed, and a FIFO nobody writes or reads is never waited on.
#include <string>

namespace acp {

// ::open(path, flags) with O_NOFOLLOW and O_CLOEXEC, not blocking in the open itself. The
// descriptor, or -1 with `errorNumber` and `why` set (English, for the console).
int openUnfollowed(const std::string& path, int flags, int& errorNumber, std::string& why);

}  // namespace acp
