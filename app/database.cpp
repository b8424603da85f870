/*
 * Turns the --db text into something the host can open, and creates the demo database on demand.
 * resolveDatabase tests the forms from the most specific to the plainest: empty, server URL,
 * refused URL, sqlite: prefix, bare path. It opens nothing itself, so a missing or damaged file
 * shows up later, in Host::prepare.
 */
#include "app/database.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/db/sqlite.h"
#include "host/db/tds.h"
#include "host/runtime/text.h"

namespace fs = std::filesystem;

namespace acp {

std::string defaultDemoPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // A relative XDG_DATA_HOME is ignored, and HOME is tried as if it were unset.
    if (data && *data && fs::path(data).is_absolute()) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return (base / "acp" / "demo.sqlite").string();
}

Utf8 createDemoDatabase(const std::string& path, int scale, const std::function<void(int percent)>& progress,
                        bool faults) {
    if (scale < 1) return Utf8("the scale must be at least 1");
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            return Utf8("cannot create the folder " + target.parent_path().string() + ": " + ec.message());
    }
    // A name of this process's own, so two runs creating the same database do not collide.
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    GbkText error;
    if (!writeDemoDatabase(temp, scale, error, progress, faults)) {
        // The partial file is removed on failure, and the target is left as it was.
        fs::remove(temp, ec);
        return Utf8("cannot write the demo database " + path + ": ") + utf8(error);
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return Utf8("cannot write the demo database " + path + ": " + ec.message());
    }
    return {};
}

Utf8 resolveDatabase(const std::string& url, std::string& path,
                     const std::function<void(int percent)>& progress) {
    if (url.empty()) {
        path = defaultDemoPath();
        if (path.empty())
            return Utf8("no data folder for the demo database: set HOME or XDG_DATA_HOME, or use --db");
        std::error_code ec;
        // An existing file is taken as it is; a missing one is written at scale 1.
        if (fs::exists(path, ec)) return {};
        return createDemoDatabase(path, 1, progress);
    }
    if (isTdsUrl(url)) {
        // A server: the URL is checked here (a password in it is refused), the host connects.
        TdsUrl server;
        if (GbkText e = parseTdsUrl(url, server); !e.empty()) return utf8(e);
        path = url;
        return {};
    }
    if (url.starts_with("sqlite://")) {
        // The URL form with a user part may carry a password: refused, and not repeated.
        return Utf8("unsupported database URL: use PATH or sqlite:PATH");
    }
    if (url.starts_with("sqlite:")) {
        path = url.substr(7);
    } else if (url.find("://") != std::string::npos) {
        return Utf8("unsupported database URL: use PATH or sqlite:PATH");
    } else {
        path = url;
    }
    if (path.empty()) return Utf8("the database path is empty");
    return {};
}

}  // namespace acp
