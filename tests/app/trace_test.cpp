/*
 * Checks how runtime values become JSON and how TraceLog writes and keeps events. Text is held in
 * GBK and traced as an object with its UTF-8 form and the hex of its bytes, so bytes that cannot
 * be decoded are still recorded exactly.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/trace_log.h"
#include "host/runtime/text.h"
#include "host/runtime/trace.h"

namespace acp {
namespace {

TEST(TraceEncoding, EncodesEachKindOfValueAsTheScriptInterfaceStates) {
    const std::string gbkText = "供应商 A"_gbk;
    EXPECT_EQ(traceValue(Value(gbkText)),
              (nlohmann::json{{"text", "供应商 A"}, {"gbk", "b9a9d3a6c9cc2041"}}));
    EXPECT_EQ(traceText(gbkText), traceValue(Value(gbkText)));
    // Decimals go out as strings, which keeps their scale: zero with two places stays "0.00".
    // Integers become JSON numbers.
    EXPECT_EQ(traceValue(Value(Decimal(-1, 0))), nlohmann::json("-1"));
    EXPECT_EQ(traceValue(Value(Decimal(0, 2))), nlohmann::json("0.00"));
    EXPECT_EQ(traceValue(Value(std::int64_t{42})), nlohmann::json(42));
    EXPECT_EQ(traceValue(Value(DateTime{2024, 3, 5, 14, 7, 9})), nlohmann::json("2024-03-05 14:07:09"));
    EXPECT_EQ(traceValue(Value()), nlohmann::json(nullptr));
}

TEST(TraceEncoding, ShowsEachUndecodablePairAsOneReplacementCharacterButKeepsTheHex) {
    const std::string mark = "\xEF\xBF\xBD";
    // A valid lead and trail byte without a character give one mark together, so six pairs give
    // six marks. In 81 20 41 the blank cannot trail, so only 81 is replaced and " A" survives.
    const struct {
        std::string bytes;
        std::string text, hex;
    } cases[] = {
        {std::string("\x81", 1), mark, "81"},                         // a lead byte with nothing after it
        {repeat("\xFE\xA0", 6), repeat(mark, 6), repeat("fea0", 6)},  // the open upper bound
        {"供应商"_gbk + "\xFE\xA0" + "A", "供应商" + mark + "A",
         "b9a9d3a6c9cc"
         "fea0"
         "41"},
        {"\x81 A", mark + " A", "812041"},  // a lead before a byte that cannot trail stands alone
        {"\xFE\x7F", mark + "\x7F", "fe7f"},
        {"\xFF\xFE\xA0", mark + mark, "fffea0"},  // 0xFF is no lead
    };
    for (const auto& c : cases) {
        const nlohmann::json t = traceText(c.bytes);
        EXPECT_EQ(t["text"], c.text) << c.hex;
        EXPECT_EQ(t["gbk"], c.hex);
    }
}

TEST(TraceLog, WritesOneJsonObjectPerLineInOrder) {
    std::ostringstream out;
    TraceLog log(&out);
    log.event({{"event", "open"}, {"window", "w_acp401"}});
    log.event({{"event", "message"}, {"text", traceText("无"_gbk)}});
    std::istringstream lines(out.str());
    std::string first, second, rest;
    std::getline(lines, first);
    std::getline(lines, second);
    // A third read must fail, which proves that each event took exactly one line.
    EXPECT_FALSE(std::getline(lines, rest));
    EXPECT_EQ(nlohmann::json::parse(first), log.events()[0]);
    EXPECT_EQ(nlohmann::json::parse(second)["text"]["text"], "无");
    EXPECT_EQ(log.events().size(), 2u);
}

}  // namespace
}  // namespace acp
