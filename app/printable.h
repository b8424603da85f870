#pragma once
// Text for a terminal. A script's words and the database's texts reach stderr and the dump's
// output; their control characters are shown as escapes, so none can move the cursor, recolour
// or retitle the terminal, or fake a line of its own.
#include <string>
#include <string_view>

namespace acp {

// `utf8` with every control character written as an escape: C0 and DEL as \xHH, the C1 range as
// \u00HH. Everything else is kept byte for byte, malformed UTF-8 included.
std::string printable(std::string_view utf8);

// The same for a text of several lines (a message, then the system's text): each line printable,
// the lines after the first indented.
std::string printableLines(std::string_view utf8);

}  // namespace acp
