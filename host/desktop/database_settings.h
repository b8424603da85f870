#pragma once
// The database the desktop opens, kept in the user's settings (~/.config/acp/acp.conf) as the user
// chose it with 打开数据库…: a SQLite file or a server URL, never a password. The script runner
// reads no settings.
#include <string>

class QWidget;

namespace acp {

// The remembered database ("" when none was chosen).
std::string rememberedDatabase();
void rememberDatabase(const std::string& url);

// A URL that carries a password (tds://USER:PASSWORD@HOST...) is not kept: true for those.
bool carriesPassword(const std::string& url);

// Asks for a database (a file to browse to, or a URL to type), starting from `current`; "" when the
// user cancelled. UTF-8.
std::string askForDatabase(QWidget* parent, const std::string& current);

}  // namespace acp
