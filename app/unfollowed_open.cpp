#include "app/unfollowed_open.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace acp {

int openUnfollowed(const std::string& path, int flags, int& errorNumber, std::string& why) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        errorNumber = errno;
        why = errorNumber == ELOOP    ? "it is a symbolic link"
              : errorNumber == ENXIO  ? "it is a pipe that nobody reads"
              : errorNumber == EISDIR ? "it is a folder"
                                      : std::strerror(errorNumber);
        return -1;
    }
    // Non-blocking was for the open alone; reads and writes may wait as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    errorNumber = 0;
    why.clear();
    return fd;
}

}  // namespace acp
