// The look-up table of the in-memory document list: every key found by its bytes, through growth.
#include <gtest/gtest.h>

#include "host/db/text_map.h"

namespace acp::db {
namespace {

TEST(TextMap, FindsEveryKeyByItsBytesThroughGrowthAndKeepsTheFirstValue) {
    TextMap<int> map;
    EXPECT_EQ(map.find("x"), nullptr);  // empty: no slots yet
    // Codes alike but for their last bytes, the empty text and a text holding a NUL.
    std::vector<std::string> keys{"", std::string("a\0b", 3), "a"};
    for (int i = 0; i < 5000; ++i) keys.push_back("00" + std::to_string(i));
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(map.add(keys[i], static_cast<int>(i)), i);
    EXPECT_EQ(map.add("a", -1), 2u);  // already there: the first value stays
    ASSERT_EQ(map.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int* found = map.find(keys[i]);
        ASSERT_NE(found, nullptr) << keys[i];
        EXPECT_EQ(*found, static_cast<int>(i)) << keys[i];
        EXPECT_EQ(map.at(map.indexOf(keys[i])), static_cast<int>(i));
    }
    for (const char* missing : {"ab", "005000", "0", "00-1"})
        EXPECT_EQ(map.find(missing), nullptr) << missing;
    EXPECT_EQ(map.find(std::string_view("a\0c", 3)), nullptr);
    EXPECT_EQ(map.indexOf("zz"), TextMap<int>::npos);
}

}  // namespace
}  // namespace acp::db
