/*
 * Checks how parseScript turns script text into numbered lines of words, and how it reports text
 * it cannot split. A table of single lines goes through one parameterized test for blanks, quotes,
 * escapes and comments; separate tests cover line numbers, scripts with nothing to run and
 * malformed quotes. An errorLine of 0 means success, so the tests that index into lines assert it
 * first.
 */
#include "app/script.h"

#include <gtest/gtest.h>

namespace acp {
namespace {

using Words = std::vector<std::string>;

struct LineCase {
    const char* text;
    Words words;
};

// gtest finds this overload through the argument's namespace and shows a failing case by its
// script text instead of its raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.text;
}

class ScriptParserLine : public testing::TestWithParam<LineCase> {};

TEST_P(ScriptParserLine, SplitsTheLineIntoWords) {
    ParsedScript p = parseScript(GetParam().text);
    ASSERT_EQ(p.errorLine, 0) << p.error;
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].words, GetParam().words);
}

// A # opens a comment only outside quotes and at the start of a word, so A#1 stays whole. The pair
// "" gives an empty word, not a missing one, and the \r of a CRLF line end is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptParserLine,
    testing::Values(LineCase{"type sle_1 A001", {"type", "sle_1", "A001"}},
                    LineCase{"  type\tsle_1   A001  ", {"type", "sle_1", "A001"}},
                    LineCase{"type sle_1 \"北京 供应商\"", {"type", "sle_1", "北京 供应商"}},
                    LineCase{"type sle_1 \"\"", {"type", "sle_1", ""}},
                    LineCase{"expect text sle_1 \"\" # empty", {"expect", "text", "sle_1", ""}},
                    LineCase{"type sle_1 A#1", {"type", "sle_1", "A#1"}},
                    LineCase{"type sle_1 \"# not a comment\"", {"type", "sle_1", "# not a comment"}},
                    LineCase{"type sle_1 \"say \\\"hi\\\" \\\\ ok\"", {"type", "sle_1", "say \"hi\" \\ ok"}},
                    LineCase{"key sle_1 enter\r", {"key", "sle_1", "enter"}}));

TEST(ScriptParser, LeavesOutCommentsAndBlankLinesButKeepsLineNumbers) {
    ParsedScript p = parseScript("\xEF\xBB\xBF# a script\n\nopen w_acp401\n   # indented comment\nclose\n");
    ASSERT_EQ(p.errorLine, 0);
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[0].number, 3);
    EXPECT_EQ(p.lines[0].words, (Words{"open", "w_acp401"}));
    EXPECT_EQ(p.lines[1].number, 5);
    EXPECT_EQ(p.lines[1].words, (Words{"close"}));
}

TEST(ScriptParser, AnEmptyScriptHasNoLines) {
    EXPECT_TRUE(parseScript("").lines.empty());
    EXPECT_TRUE(parseScript("\n# only a comment").lines.empty());
}

TEST(ScriptParser, ReportsTheLineOfAMalformedQuotedText) {
    ParsedScript unterminated = parseScript("open w_acp401\ntype sle_1 \"abc\nclose\n");
    EXPECT_EQ(unterminated.errorLine, 2);
    EXPECT_NE(unterminated.error.str().find("unterminated"), std::string::npos);

    // Text right after a closing quote is an error; it neither joins the word nor starts another.
    ParsedScript glued = parseScript("type sle_1 \"abc\"def\n");
    EXPECT_EQ(glued.errorLine, 1);
    EXPECT_FALSE(glued.error.empty());
}

}  // namespace
}  // namespace acp
