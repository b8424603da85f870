#include "host/db/tds_text.h"

#include <cstdint>
#include <cstring>

namespace acp::tds {
namespace {

bool isLead(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the first sequence beyond GBK starts at or after `from` (a lead byte followed by a digit,
// which no two-byte character has as its second byte), else npos.
std::size_t nextBeyondGbk(std::string_view s, std::size_t from) {
    for (std::size_t i = from; i < s.size(); ++i) {
        if (!isLead(s[i])) continue;
        if (i + 1 < s.size() && isDigit(s[i + 1])) return i;
        ++i;  // the second byte of a two-byte character
    }
    return std::string_view::npos;
}

// The bytes the sequence at `at` takes: four when whole, three when the value ends inside it, and
// the lead and digit alone when what follows does not continue it (and stays as it is).
std::size_t beyondGbkLength(std::string_view s, std::size_t at) {
    if (at + 2 >= s.size() || !isLead(s[at + 2])) return 2;
    if (at + 3 >= s.size()) return 3;
    return isDigit(s[at + 3]) ? 4 : 2;
}

}  // namespace

bool isGbkAsIs(std::string_view gb18030) {
    // Up to the first byte that may lead a character, eight bytes at a time.
    std::size_t at = 0;
    for (std::uint64_t word; at + 8 <= gb18030.size(); at += 8) {
        std::memcpy(&word, gb18030.data() + at, 8);
        if (word & 0x8080808080808080ull) break;
    }
    return nextBeyondGbk(gb18030, at) == std::string_view::npos;
}

std::string gbkFromServer(std::string_view gb18030) {
    std::size_t at = nextBeyondGbk(gb18030, 0);
    if (at == std::string_view::npos) return std::string(gb18030);
    std::string out;
    out.reserve(gb18030.size());
    std::size_t from = 0;
    while (at != std::string_view::npos) {
        out.append(gb18030.substr(from, at - from));
        out += '?';
        from = at + beyondGbkLength(gb18030, at);
        at = nextBeyondGbk(gb18030, from);
    }
    out.append(gb18030.substr(from));
    return out;
}

}  // namespace acp::tds
