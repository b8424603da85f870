#include "app/trace_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <ext/stdio_filebuf.h>

#include <cerrno>
#include <cstring>

namespace acp {

namespace {

// A stream that owns its buffer, which owns the descriptor.
class FdStream : public std::ostream {
  public:
    explicit FdStream(int fd) : std::ostream(nullptr), buffer_(fd, std::ios::out | std::ios::binary) {
        rdbuf(&buffer_);
    }

  private:
    __gnu_cxx::stdio_filebuf<char> buffer_;
};

}  // namespace

TraceFile openTraceFile(const std::string& path) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int why = errno;
        std::string reason = why == ELOOP   ? "it is a symbolic link"
                             : why == ENXIO ? "it is a pipe that nobody reads"
                                            : std::strerror(why);
        return {nullptr, Utf8("cannot write the trace " + path + ": " + reason)};
    }
    // Non-blocking was for the open alone (a FIFO without a reader); the writes may wait as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {std::make_unique<FdStream>(fd), {}};
}

}  // namespace acp
