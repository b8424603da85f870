#pragma once
// The file behind --trace, opened so that it cannot be steered: a symbolic link standing at the
// name is refused rather than followed, and a FIFO nobody reads is refused rather than waited on.
#include <memory>
#include <ostream>
#include <string>

#include "host/runtime/encoded_text.h"

namespace acp {

struct TraceFile {
    std::unique_ptr<std::ostream> stream;  // null when the file could not be opened
    Utf8 error;                            // why not
};

TraceFile openTraceFile(const std::string& path);

}  // namespace acp
