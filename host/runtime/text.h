#pragma once
// Text inside the system is GBK bytes held in std::string. UTF-8 appears only where text meets a
// person (desktop, script runner, traces, exports) and in the source code's literals. On the way
// of messages and errors to a person the texts are typed (encoded_text.h).
#include <string>
#include <string_view>

#include "host/runtime/encoded_text.h"

namespace acp {

// UTF-8 to GBK. Characters GBK cannot hold become '?'.
std::string gbk(std::string_view utf8);

// GBK to UTF-8. Bytes that do not decode become U+FFFD; never fails.
std::string utf8(std::string_view gbk_bytes);

// The typed forms, for messages and errors.
GbkText gbk(const Utf8& text);
Utf8 utf8(const GbkText& text);

// Literal helpers: "供应商"_gbk is the GBK form of a UTF-8 literal, "查询失败"_gbk_text the same
// as a message text.
inline std::string operator""_gbk(const char* s, std::size_t n) {
    return gbk(std::string_view(s, n));
}
inline GbkText operator""_gbk_text(const char* s, std::size_t n) {
    return GbkText(gbk(std::string_view(s, n)));
}

// Blanks (space, tab, CR, LF) removed at both ends.
std::string trim(std::string_view s);

// The left n bytes; n characters from a 1-based position (bytes, as the module uses them on digits).
std::string left(std::string_view s, long n);
std::string mid(std::string_view s, long start, long n);

// Byte string made of `count` repetitions of `unit` (the open upper bounds 0xFE 0xA0 ...).
std::string repeat(std::string_view unit, int count);

// Hex of the bytes, lower case ("d3a6").
std::string hex(std::string_view bytes);

// Names (of columns, objects, parameters) as both databases compare them: ASCII letters without
// case, every other byte as it is.
std::string lowerAscii(std::string_view s);
bool sameName(std::string_view a, std::string_view b);

}  // namespace acp
