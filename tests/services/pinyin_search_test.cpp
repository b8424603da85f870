// Pick lists find a row by its code, its name, the name's pinyin initials or full pinyin, in any
// case or width, and a character with several readings by any of them.
#include "host/services/pinyin_search.h"

#include <gtest/gtest.h>

#include "host/runtime/text.h"

namespace acp {
namespace {

struct Case {
    const char* name;  // UTF-8
    const char* typed;
    bool found;
};

TEST(PinyinSearch, FindsANameByWhatAClerkTypes) {
    const Case cases[] = {
        {"上海华信电子有限公司", "shhx", true},             // initials
        {"上海华信电子有限公司", "SHHX", true},             // any case
        {"上海华信电子有限公司", "ＳＨＨＸ", true},         // full width
        {"上海华信电子有限公司", "huaxin", true},           // full pinyin
        {"上海华信电子有限公司", "shanghai huaxin", true},  // blanks between syllables
        {"上海华信电子有限公司", "华信", true},             // the name itself
        {"上海华信电子有限公司", "bjhx", false},
        {"上海华信电子有限公司", "hxsh", false},     // order counts
        {"厦门德胜电气制造有限公司", "xmds", true},  // 厦 read xia
        {"厦门德胜电气制造有限公司", "smds", true},  // and sha
        {"重庆长安汽车", "cqca", true},              // 重 chong, 长 chang
        {"重庆长安汽车", "zhangan", true},           // 长 zhang as well
        {"ABC华信", "abchx", true},                  // letters in a name stay themselves
    };
    for (const Case& c : cases) {
        const SearchKeys keys = searchKeys({"000001", gbk(c.name)});
        EXPECT_EQ(matches(keys, searchQuery(c.typed)), c.found) << c.name << " / " << c.typed;
    }
}

TEST(PinyinSearch, FindsByCodeAndAnEmptyQueryKeepsEveryRow) {
    const SearchKeys keys = searchKeys({"A-0017", gbk("北京恒达")});
    EXPECT_TRUE(matches(keys, searchQuery("a-001")));
    EXPECT_TRUE(matches(keys, searchQuery("")));
    EXPECT_TRUE(matches(keys, searchQuery("  ")));
    EXPECT_FALSE(matches(keys, searchQuery("0018")));
}

}  // namespace
}  // namespace acp
