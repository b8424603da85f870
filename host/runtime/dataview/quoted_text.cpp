/*
 * Reading and writing mirror each other: the reader drops the ~ escapes that the writer puts in,
 * and both copy a byte of 0x81 or above together with its successor, so a trail byte that equals ~
 * escapes nothing.
 */
#include "host/runtime/dataview/quoted_text.h"

namespace acp {

bool readQuotedText(std::string_view text, std::size_t& i, std::string& out) {
    // i must be inside text; whatever character stands there also serves as the closing quote.
    const char quote = text[i++];
    while (i < text.size()) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x81 && i + 1 < text.size()) {
            out += c;
            out += text[i + 1];
            i += 2;
            continue;
        }
        if (c == '~' && i + 1 < text.size()) {
            out += text[i + 1];
            i += 2;
            continue;
        }
        ++i;
        if (c == quote) return true;
        out += c;
    }
    return false;
}

std::string quotedModifyText(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lead = static_cast<unsigned char>(c) >= 0x81;
        if (lead && i + 1 < text.size()) {
            out += c;
            out += text[++i];
            continue;
        }
        // A lead byte reaching this line is the last byte.
        if (lead || c == '"' || c == '~') out += '~';
        out += c;
    }
    return out + "\"";
}

}  // namespace acp
