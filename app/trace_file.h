#pragma once
// The file behind --trace, opened so that it cannot be steered: a symbolic link standing at the
// name is refused rather than followed, and a FIFO nobody reads is refused rather than waited on.
#include <memory>
#include <ostream>
#include <string>

namespace acp {

struct TraceFile {
    std::unique_ptr<std::ostream> stream;  // null when the file could not be opened
    std::string error;                     // why not (UTF-8)
};

TraceFile openTraceFile(const std::string& path);

}  // namespace acp
