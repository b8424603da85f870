#pragma once
// The system's null and full devices made again inside a test's own folder, so that no test writes
// to a device node of the system. Each returns false where the system does not let the test make a
// node (it needs root); the test then leaves that case out.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

namespace acp::test_support {

inline bool makeNullDevice(const std::filesystem::path& at) {
    return ::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// Every write to it fails with "No space left on device".
inline bool makeFullDevice(const std::filesystem::path& at) {
    return ::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
}

}  // namespace acp::test_support
