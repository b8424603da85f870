#pragma once
// Finding a row of a pick list by what a clerk types: the code, the name, the name's pinyin
// initials ("shhx" finds 上海华信电子有限公司) or its full pinyin, whatever the case or width
// ("ＳＨ" is "sh"). A character with several readings matches by any of them.
#include <string>
#include <vector>

namespace acp {

// The forms of a row's texts that a query is looked for in; made once per row.
struct SearchKeys {
    std::vector<std::string> forms;  // folded UTF-8: the texts themselves, pinyin initials, full pinyin
};

// `texts` are GBK (a code, a name, ...).
SearchKeys searchKeys(const std::vector<std::string>& texts);

// What the user typed (UTF-8) folded like the keys: width and case folded, blanks dropped.
std::string searchQuery(const std::string& typed);

// True when the query is empty or stands in one of the forms.
bool matches(const SearchKeys& keys, const std::string& query);

}  // namespace acp
