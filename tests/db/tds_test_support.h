#pragma once
// Helpers of the server backend's tests: environment variables set for one test, loopback
// sockets, and the handshake answer of a peer without encryption.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/scoped_env.h"

namespace acp::tdstest {

// A password no output may ever show.
inline constexpr const char* kPassword = "Pw-7f3e91-unique";

using test::ScopedEnv;

// A private folder of the test's own under TMPDIR, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "acp-tds-test-XXXXXX").string();
        if (::mkdtemp(name.data())) path_ = name;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path() const { return path_.string(); }
    // Writes `text` to the file `name` in the folder; its path.
    std::string write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

  private:
    std::filesystem::path path_;
};

// A socket bound to 127.0.0.1 on a port of the system's choosing; -1 on failure.
inline int loopbackSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    return fd;
}

// The payload answering the client's first handshake packet: a version and "encryption not
// supported".
inline std::string handshakePayloadWithoutEncryption() {
    const unsigned char payload[] = {0x00, 0x00, 0x0B, 0x00, 0x06, 0x01, 0x00, 0x11, 0x00,
                                     0x01, 0xFF, 0x0F, 0x00, 0x07, 0xD0, 0x00, 0x00, 0x02};
    return std::string(reinterpret_cast<const char*>(payload), sizeof payload);
}

}  // namespace acp::tdstest
