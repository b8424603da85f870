#include "host/runtime/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace acp {
namespace {

// One converter per direction, reused; iconv descriptors are not thread-safe, hence the lock.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; on an undecodable sequence appends `bad` and skips the bytes `skip` counts at
    // its start.
    template <typename Skip>
    std::string run(std::string_view in, std::string_view bad, Skip skip) {
        std::lock_guard lock(mutex_);
        std::string out;
        out.reserve(in.size() * 2);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t left_in = in.size();
        char buf[1024];
        while (left_in > 0) {
            char* dst = buf;
            std::size_t left_out = sizeof buf;
            std::size_t r = iconv(cd_, &src, &left_in, &dst, &left_out);
            out.append(buf, static_cast<std::size_t>(dst - buf));
            if (r == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL (truncated sequence at the end): replace and go on.
                out.append(bad);
                std::size_t n = std::min(skip(std::string_view(src, left_in)), left_in);
                src += n;
                left_in -= n;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

  private:
    iconv_t cd_;
    std::mutex mutex_;
};

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

std::size_t utf8SequenceLength(std::string_view rest) {
    const unsigned char lead = static_cast<unsigned char>(rest[0]);
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

}  // namespace

std::string gbk(std::string_view utf8_text) {
    if (isAscii(utf8_text)) return std::string(utf8_text);
    static Converter conv("GBK", "UTF-8");
    // A character GBK lacks is skipped whole, a stray byte alone.
    return conv.run(utf8_text, "?", utf8SequenceLength);
}

std::string utf8(std::string_view gbk_bytes) {
    if (isAscii(gbk_bytes)) return std::string(gbk_bytes);
    static Converter conv("UTF-8", "GBK");
    // A lead and a trail byte that decode to nothing (the open-range pair 0xFE 0xA0) are one
    // character: one mark for both, so the trail is not read as the lead of another.
    return conv.run(gbk_bytes, "\xEF\xBF\xBD", [](std::string_view rest) -> std::size_t {
        const auto lead = static_cast<unsigned char>(rest[0]);
        const auto trail = rest.size() > 1 ? static_cast<unsigned char>(rest[1]) : 0;
        return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
    });
}

GbkText gbk(const Utf8& text) {
    return GbkText(gbk(std::string_view(text.str())));
}

Utf8 utf8(const GbkText& text) {
    return Utf8(utf8(std::string_view(text.str())));
}

std::string trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

std::string left(std::string_view s, long n) {
    if (n <= 0) return {};
    return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string mid(std::string_view s, long start, long n) {
    if (start < 1 || n <= 0 || static_cast<std::size_t>(start) > s.size()) return {};
    return std::string(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
}

std::string repeat(std::string_view unit, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += unit;
    return out;
}

std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

namespace {

char lowerAsciiChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerAsciiChar(c);
    return out;
}

// Names are looked up for every cell read by name: compared in place, without a lowered copy.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAsciiChar(x) == lowerAsciiChar(y);
           });
}

}  // namespace acp
