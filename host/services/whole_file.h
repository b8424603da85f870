#pragma once
// A file that appears complete or not at all, written where nobody else can redirect it.
#include <functional>
#include <string>

#include "host/runtime/file_message.h"

namespace acp {

// Writes `path` through `write`, which fills a private temporary file in the same folder and says
// what became of it. Its argument names that file through the descriptor that made it (unnamed in
// the folder where the file system allows), so nothing done to a name in the folder meanwhile
// changes where the bytes go; the file is linked into place only when written. A device (a null
// device, a terminal) is written in place, from a temporary file elsewhere: its node stays. The
// outcome names `path`.
using FileWriter = std::function<FileOutcome(const std::string& temp)>;
FileOutcome writeWhole(const std::string& path, const FileWriter& write);

}  // namespace acp
