#pragma once
// The readings of characters that are read more than one way in names, which the transliterator's
// single reading misses: the pick lists' pinyin search matches any of them.
#include <string>
#include <vector>

namespace acp {

// The pinyin readings (lower case, no tones) this table knows for `c`; empty for a character read
// one way.
std::vector<std::string> extraReadings(char32_t c);

}  // namespace acp
