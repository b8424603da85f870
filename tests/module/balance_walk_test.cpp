// The running balance of the supplier detail lines, over tables of lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "module/supplier_balance/running_balance.h"

namespace acp {
namespace {

using Opt = std::optional<std::string>;
// Shortens the empty cells in the tables below; it converts to an empty Opt.
constexpr std::nullopt_t null = std::nullopt;

// One line as the tables write it: csx picks the kind through lineKind and the other three are
// amounts as decimal text. An empty cell differs from "", which counts as a movement kind, and
// from "0.00", which is a usable amount.
struct Row {
    Opt csx, nqmye, njfje, ndfje;
};

// Keeps an absent amount absent instead of turning it into zero, which the null cases depend on.
// Input rows and expected balances both pass through here, so they are compared as decimals and
// not as text.
std::optional<Decimal> dec(const Opt& text) {
    if (!text) return std::nullopt;
    return Decimal::parse(*text);
}

std::vector<DetailLine> lines(const std::vector<Row>& rows) {
    std::vector<DetailLine> out;
    // The initializers must follow the field order of DetailLine. The computed flag is not given
    // here, so a flag found true afterwards was set by the walk.
    for (const Row& r : rows) out.push_back({lineKind(r.csx), dec(r.nqmye), dec(r.njfje), dec(r.ndfje)});
    return out;
}

struct WalkCase {
    const char* name;
    std::vector<Row> rows;
    std::vector<Opt> balances;  // nqmye of every row after the walk
    // One flag per row, true where the walk wrote the balance, even when the balance it wrote is
    // null.
    std::vector<bool> computed;
};

class RunningBalance : public testing::TestWithParam<WalkCase> {};

TEST_P(RunningBalance, GivesEachMovementRowThePreviousBalancePlusCreditMinusDebit) {
    const WalkCase& c = GetParam();
    std::vector<DetailLine> walked = lines(c.rows);
    // The walk works in place: it overwrites nqmye and sets the flags in this copy, so the
    // parameter keeps its original rows.
    long written = walkRunningBalance(walked);
    // Stops the test before the loop reads past the end of the expected balances.
    ASSERT_EQ(walked.size(), c.balances.size());
    long expectedWritten = 0;
    for (std::size_t i = 0; i < walked.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(walked[i].nqmye, dec(c.balances[i]));
        EXPECT_EQ(walked[i].computed, c.computed[i]);
        expectedWritten += c.computed[i] ? 1 : 0;
    }
    // The return value counts the rows written, null results included:
    // NullAmountMakesTheRestOfItsBlockNull writes two rows in its first block and one in its
    // second, so it returns 3.
    EXPECT_EQ(written, expectedWritten);
}

// In TwoBlocks the first block runs 100.00 + 30.00 - 10.00 = 120.00, then 120.00 + 0.00 - 20.00 =
// 100.00; the next opening row restarts at 50.00, and 50.00 + 5.00 - 0.00 = 55.00. The 7.00 stored
// in the movement rows never enters the sum. Amounts on an opening row are ignored too, and a null
// spreads only as far as the next opening row.
INSTANTIATE_TEST_SUITE_P(
    Blocks, RunningBalance,
    testing::Values(
        WalkCase{"TwoBlocks",
                 {{"0", "100.00", null, null},
                  {"1", "7.00", "10.00", "30.00"},
                  {"1", "7.00", "20.00", "0.00"},
                  {"0", "50.00", null, null},
                  {"1", "7.00", "0.00", "5.00"}},
                 {"100.00", "120.00", "100.00", "50.00", "55.00"},
                 {false, true, true, false, true}},
        WalkCase{"OpeningRowLastStartsNothing",
                 {{"0", "100.00", null, null}, {"1", "1.00", "1.00", "1.00"}, {"0", "9.00", "5.00", "5.00"}},
                 {"100.00", "100.00", "9.00"},
                 {false, true, false}},
        WalkCase{"BlockWithoutMovementChangesNothing",
                 {{"0", "100.00", "1.00", "2.00"}, {"0", "50.00", "3.00", "4.00"}},
                 {"100.00", "50.00"},
                 {false, false}},
        WalkCase{"MovementRowsBeforeTheFirstOpeningKeepTheirBalances",
                 {{"1", "11.00", "1.00", "2.00"},
                  {"2", "22.00", "1.00", "2.00"},
                  {"0", "10.00", null, null},
                  {"1", "0.00", "4.00", "1.00"}},
                 {"11.00", "22.00", "10.00", "7.00"},
                 {false, false, false, true}},
        WalkCase{"RowWithoutKindEndsItsBlock",
                 {{"0", "10.00", null, null},
                  {"1", "0.00", "1.00", "0.00"},
                  {null, "5.00", "1.00", "0.00"},
                  {"1", "6.00", "1.00", "0.00"},
                  {"0", "20.00", null, null},
                  {"1", "0.00", "0.00", "2.50"}},
                 {"10.00", "9.00", "5.00", "6.00", "20.00", "22.50"},
                 {false, true, false, false, false, true}},
        WalkCase{"NullAmountMakesTheRestOfItsBlockNull",
                 {{"0", "10.00", null, null},
                  {"1", "0.00", null, "1.00"},
                  {"1", "0.00", "1.00", "1.00"},
                  {"0", "30.00", null, null},
                  {"1", "0.00", "1.00", "0.00"}},
                 {"10.00", null, null, "30.00", "29.00"},
                 {false, true, true, false, true}},
        WalkCase{"NullOpeningBalanceMakesItsBlockNull",
                 {{"0", null, null, null}, {"1", "0.00", "1.00", "2.00"}},
                 {null, null},
                 {false, true}},
        WalkCase{"OnlyKindZeroOpensABlockAnyOtherTextMoves",
                 {{"0", "1.00", null, null}, {"", "0.00", "0.00", "1.00"}, {"00", "0.00", "0.50", "0.00"}},
                 {"1.00", "2.00", "1.50"},
                 {false, true, true}},
        WalkCase{"NegativeOpeningBalanceRunsBelowZero",
                 {{"0", "-5.00", null, null}, {"1", "0.00", "10.00", "0.00"}},
                 {"-5.00", "-15.00"},
                 {false, true}},
        WalkCase{"SingleRowIsNotWalked", {{"1", "3.00", "1.00", "1.00"}}, {"3.00"}, {false}},
        WalkCase{"NoRows", {}, {}, {}}),
    [](const testing::TestParamInfo<WalkCase>& p) { return p.param.name; });

TEST(RunningBalanceKind, NullIsNoKindZeroOpensAndAnythingElseMoves) {
    EXPECT_EQ(lineKind(std::nullopt), LineKind::None);
    EXPECT_EQ(lineKind(std::string("0")), LineKind::Opening);
    EXPECT_EQ(lineKind(std::string("1")), LineKind::Movement);
    // The kind is compared untrimmed, so a zero after a space does not open a block.
    EXPECT_EQ(lineKind(std::string(" 0")), LineKind::Movement);
}

}  // namespace
}  // namespace acp
