#include "host/db/tds_login_config.h"

#include <sybdb.h>
#include <sybfront.h>
#include <unistd.h>

#include <cstdlib>

namespace acp::tds {
namespace {

// The library's variables: those that override the file, those that name another file (read
// only when ours would not name the server) and the server to use when none is named.
constexpr const char* kLibraryVariables[] = {"TDSVER",  "TDSHOST", "TDSPORT",    "TDSQUERY",
                                             "DSQUERY", "FREETDS", "FREETDSCONF"};

std::mutex& loginMutex() {
    static std::mutex mutex;
    return mutex;
}

// The section for the server: protocol 7.4 only (the older ones send the password as plain text),
// the encryption the settings ask for and, unless the settings waive it, the server's certificate
// checked against the trusted authorities and for the server's name.
std::string configText(const TdsUrl& url, const TdsSettings& settings) {
    std::string text =
        "[" + url.host + "]\n\thost = " + url.host + "\n\tport = " + std::to_string(url.port) +
        "\n\ttds version = 7.4\n\tencryption = " + (settings.requireEncryption ? "require" : "request") +
        "\n";
    if (settings.verifyServer) {
        text += "\tca file = " + (settings.caFile.empty() ? std::string("system") : settings.caFile) +
                "\n\tcheck certificate hostname = yes\n";
    }
    return text;
}

}  // namespace

LoginConfig::LoginConfig(const TdsUrl& url, const TdsSettings& settings)
    : lock_(loginMutex()), server_(url.host) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/acp-tds-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return;
    const std::string text = configText(url, settings);
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        return;
    }
    path_ = std::move(path);
    dbsetifile(path_.data());
    for (const char* name : kLibraryVariables) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (old) ::unsetenv(name);
    }
}

LoginConfig::~LoginConfig() {
    if (path_.empty()) return;
    for (const auto& [name, old] : saved_)
        if (old) ::setenv(name, old->c_str(), 1);
    // An empty name sets none (a null one crashes the library).
    char none[] = "";
    dbsetifile(none);
    ::unlink(path_.c_str());
}

}  // namespace acp::tds
