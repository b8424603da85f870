#pragma once
// Finding a row of a pick list by what a clerk types: the code, the name, the name's pinyin
// initials ("shhx" finds 上海华信电子有限公司) or its full pinyin, whatever the case or width
// ("ＳＨ" is "sh"). A character with several readings matches by any of them, each character on its
// own, so a name with many such characters keeps every spelling; a match costs the length of the
// name, never the number of its spellings.
#include <cstdint>
#include <string>
#include <vector>

namespace acp {

// The readings of one place in a name's pinyin: a Han character's, or a letter or digit standing
// for itself. Shared by every name that has the character.
struct Syllables {
    std::vector<std::string> full;  // lower-case pinyin, the transliterator's reading first
    std::string initials;           // the distinct first letters of `full`
};

// The forms of a row's texts that a query is looked for in; made once per row.
struct SearchKeys {
    std::vector<std::string> texts;                     // folded UTF-8
    std::vector<std::vector<const Syllables*>> pinyin;  // of each text that has a Han character
};

// `texts` are GBK (a code, a name, ...).
SearchKeys searchKeys(const std::vector<std::string>& texts);

// What the user typed, folded like the keys (width and case folded, blanks dropped), made ready to
// be looked for in many rows.
class SearchQuery {
  public:
    bool empty() const { return length_ == 0; }

  private:
    friend SearchQuery searchQuery(const std::string& typed);
    friend class QueryRun;
    std::size_t length_ = 0;
    std::size_t words_ = 0;             // 64-bit words of a state: one bit per byte of the query
    std::vector<std::uint64_t> masks_;  // per byte value, the query positions holding it
};

// `typed` is UTF-8.
SearchQuery searchQuery(const std::string& typed);

// True when the query is empty or stands in a text, in its initials or in its full pinyin.
bool matches(const SearchKeys& keys, const SearchQuery& query);

}  // namespace acp
