#pragma once
// The client library's settings for one login come from a file of our own and from nothing else.
// The library reads the first configuration file that names the server, after a file set by the
// program; ours names it, so no user or system file and no FREETDS/FREETDSCONF applies. Its
// variables that override a file (TDSVER, TDSHOST, TDSPORT) and the others it reads are cleared
// for the login and put back after it: the URL alone says where the login goes, and the protocol,
// the encryption and the certificate check stay ours.
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/db/tds.h"

namespace acp::tds {

class LoginConfig {
  public:
    LoginConfig(const TdsUrl& url, const TdsSettings& settings);
    ~LoginConfig();
    LoginConfig(const LoginConfig&) = delete;
    LoginConfig& operator=(const LoginConfig&) = delete;

    // False when the file could not be written: no login may go ahead.
    bool ready() const { return !path_.empty(); }
    // The name to open: the file's section for the server.
    const std::string& server() const { return server_; }

  private:
    // One login at a time: the file the library reads is a setting of the whole library, and the
    // environment is the process's. acp logs in on the thread that opens the database; its other
    // threads read no environment meanwhile.
    std::unique_lock<std::mutex> lock_;
    std::string path_;
    std::string server_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace acp::tds
