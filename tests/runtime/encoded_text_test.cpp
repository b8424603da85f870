// GBK and UTF-8 texts on the message paths stay apart: what would mix them must not compile.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "host/runtime/db_message.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"

namespace acp {
namespace {

// Neither encoding becomes the other, nor comes from or turns into an untyped string, by itself.
static_assert(!std::is_convertible_v<Utf8, GbkText> && !std::is_convertible_v<GbkText, Utf8>);
static_assert(!std::is_convertible_v<std::string, GbkText> && !std::is_convertible_v<std::string, Utf8>);
static_assert(!std::is_convertible_v<const char*, GbkText> && !std::is_convertible_v<const char*, Utf8>);
static_assert(!std::is_convertible_v<GbkText, std::string_view> &&
              !std::is_convertible_v<Utf8, std::string_view>);

// What a text of type T can be given to (templates, so that a call that does not compile reads
// as false).
template <typename T>
constexpr bool toGbk = requires(const T& t) {
    gbk(t);
};
template <typename T>
constexpr bool toUtf8 = requires(const T& t) {
    utf8(t);
};
template <typename T>
constexpr bool toMessageBox = requires(Session& s, const T& t) {
    s.messageBox(t, t);
};
template <typename T>
constexpr bool toStatus = requires(const T& t) {
    DbStatus{-1, t};
};
template <typename T>
constexpr bool toDatabaseMessage = requires(const T& t, const DbStatus& st) {
    databaseMessage(t, st);
};
template <typename T, typename U>
constexpr bool comparable = requires(const T& t, const U& u) {
    t == u;
};

// A conversion takes the other encoding only: converting twice does not compile.
static_assert(toGbk<Utf8> && !toGbk<GbkText>);
static_assert(toUtf8<GbkText> && !toUtf8<Utf8>);

// The message box, the database's status and its message take GBK text, not UTF-8 or a bare string.
static_assert(toMessageBox<GbkText> && !toMessageBox<Utf8> && !toMessageBox<std::string>);
static_assert(toStatus<GbkText> && !toStatus<Utf8> && !toStatus<std::string>);
static_assert(toDatabaseMessage<GbkText> && !toDatabaseMessage<Utf8> && !toDatabaseMessage<std::string>);

// GBK text compares with GBK text only; a literal of the source is UTF-8, and so a UTF-8 text
// compares with it, but not with an untyped string.
static_assert(comparable<GbkText, GbkText> && !comparable<GbkText, const char*> &&
              !comparable<GbkText, Utf8>);
static_assert(comparable<Utf8, const char*> && !comparable<Utf8, std::string>);

TEST(EncodedText, ConvertsThroughTheTypedFormsAsTheUntypedOnes) {
    const GbkText message = "对象名 无效。"_gbk_text;
    EXPECT_EQ(message.str(), gbk("对象名 无效。"));
    EXPECT_EQ(gbk(utf8(message)), message);
    EXPECT_EQ(utf8(message), "对象名 无效。");
    // Bytes that do not decode show as U+FFFD, as everywhere else.
    EXPECT_EQ(utf8(GbkText("x\xFE\xA0")), "x\xEF\xBF\xBD");
    EXPECT_EQ(utf8(GbkText()), "");
}

}  // namespace
}  // namespace acp
