#pragma once
// Which database acp opens: a SQLite file named by --db, or the demo database in the user's data
// folder, created on first use.
#include <functional>
#include <string>

#include "host/runtime/encoded_text.h"

namespace acp {

// The demo database's place: $XDG_DATA_HOME/acp/demo.sqlite, else ~/.local/share/acp/demo.sqlite;
// "" when neither variable is set.
std::string defaultDemoPath();

// Writes the demo database to `path` through a temporary file renamed into place, so a reader never
// sees a half-written file. The path must be absent, or a regular file when `replace` is set:
// anything else (a folder, a device, a link) is refused. `progress` receives percentages; `faults`
// plants the faults the consistency report finds. "" or the error, in Chinese with the system's text.
Utf8 createDemoDatabase(const std::string& path, int scale,
                        const std::function<void(int percent)>& progress = {}, bool faults = false,
                        bool replace = false);

// Resolves the --db argument: "" means the demo database (created if missing), "PATH" and
// "sqlite:PATH" name a SQLite file, tds://USER@HOST[:PORT]/DATABASE a server (checked, kept as the
// URL; the password comes from ACP_DB_PASSWORD). Other kinds of URL are refused; an error never
// repeats the URL, which may carry a password. "" or the error.
Utf8 resolveDatabase(const std::string& url, std::string& path,
                     const std::function<void(int percent)>& progress = {});

}  // namespace acp
