/*
 * Makes text fit for a terminal by copying it byte by byte and replacing control characters with
 * visible escapes.
 */
#include "app/printable.h"

#include <cstdio>

namespace acp {

std::string printable(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    char escape[8];
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(utf8[++i]));
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string printableLines(std::string_view utf8) {
    std::string out;
    for (std::size_t at; (at = utf8.find('\n')) != std::string_view::npos; utf8.remove_prefix(at + 1))
        out += printable(utf8.substr(0, at)) + "\n  ";
    return out + printable(utf8);
}

}  // namespace acp
