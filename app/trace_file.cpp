/*
 * Opens the trace file by descriptor and wraps it in an ostream that closes it when destroyed.
 */
#include "app/trace_file.h"

#include <fcntl.h>
#include <ext/stdio_filebuf.h>

#include "app/unfollowed_open.h"

namespace acp {

namespace {

// A stream that owns its buffer, which owns the descriptor.
class FdStream : public std::ostream {
  public:
    // The base is built before buffer_ exists, so it starts with no buffer; rdbuf() then attaches
    // it and clears the error state.
    explicit FdStream(int fd) : std::ostream(nullptr), buffer_(fd, std::ios::out | std::ios::binary) {
        rdbuf(&buffer_);
    }

  private:
    __gnu_cxx::stdio_filebuf<char> buffer_;
};

}  // namespace

TraceFile openTraceFile(const std::string& path) {
    int errorNumber = 0;
    std::string why;
    const int fd = openUnfollowed(path, O_WRONLY | O_CREAT | O_TRUNC, errorNumber, why);
    if (fd < 0) return {nullptr, Utf8("cannot write the trace " + path + ": " + why)};
    return {std::make_unique<FdStream>(fd), {}};
}

}  // namespace acp
