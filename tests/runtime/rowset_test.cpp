// The row store's intake: texts a cursor lends go into the arena as they are, the rest through get().
#include <gtest/gtest.h>

#include <functional>

#include "host/runtime/dataview/rowset.h"
#include "host/runtime/text.h"

namespace acp {
namespace {

// Rows of values; lends the texts of the columns in `lending`, the others only through get().
class LendingCursor : public Cursor {
  public:
    LendingCursor(std::vector<std::vector<Value>> rows, std::vector<bool> lending)
        : rows_(std::move(rows)), lending_(std::move(lending)) {}
    bool next() override { return ++at_ < rows_.size(); }
    int columnCount() const override { return static_cast<int>(lending_.size()); }
    Value get(int column) const override { return rows_[at_][static_cast<std::size_t>(column)]; }
    LentText lendText(int column) const override {
        if (!lending_[static_cast<std::size_t>(column)]) return {};
        const Value& v = rows_[at_][static_cast<std::size_t>(column)];
        if (v.isNull()) return {LentText::Null, {}};
        return {LentText::Text, v.text()};
    }

  private:
    std::vector<std::vector<Value>> rows_;
    std::vector<bool> lending_;
    std::size_t at_ = static_cast<std::size_t>(-1);
};

TEST(RowSetIntake, LentAndReadTextsKeepNullsEmptiesAndBytesApart) {
    using VT = ValueType;
    const std::string withNul("a\0b", 3);
    const std::string name = gbk("上海华信电子有限公司（第二分公司）");  // beyond a short string's bytes
    const std::vector<std::vector<Value>> rows{
        {Value(name), Value(), Value(""), Value(std::int64_t{7}), Value(withNul)},
        {Value(), Value(""), Value(name), Value(), Value("x")},
        {Value(""), Value(withNul), Value(), Value("12"), Value()},
    };
    // Columns 0-2 lent, 3 and 4 read: an integer in a text column is converted, as before lending.
    LendingCursor cursor(rows, {true, true, true, false, false});
    RowSet set({VT::Text, VT::Text, VT::Text, VT::Text, VT::Text});
    while (cursor.next()) set.appendFrom(cursor, 5);
    ASSERT_EQ(set.physicalCount(), 3u);
    const std::vector<std::vector<Value>> want{
        {Value(name), Value(), Value(""), Value("7"), Value(withNul)},
        {Value(), Value(""), Value(name), Value(), Value("x")},
        {Value(""), Value(withNul), Value(), Value("12"), Value()},
    };
    for (std::uint32_t r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(set.get(r, c), want[r][static_cast<std::size_t>(c)]) << "row " << r << " column " << c;
            EXPECT_EQ(set.isNull(r, c), want[r][static_cast<std::size_t>(c)].isNull()) << r << "," << c;
        }
}

// A decimal column keeps one scale: a value with more places raises it for every row, and a value
// the added places make too large is an overflow from then on, never a saturated figure; an overflow
// stored keeps its state, at any scale, whether read from a cursor or set.
TEST(RowSetDecimals, RaisingTheScaleKeepsEveryValueExactOrMarksItAnOverflow) {
    using VT = ValueType;
    LendingCursor cursor({{Value(Decimal(92233720368547759, 0))},
                          {Value(Decimal(-5, 0))},
                          {Value(Decimal::overflow())},
                          {Value(Decimal(1, 2))}},
                         {false});
    RowSet set({VT::Decimal});
    while (cursor.next()) set.appendFrom(cursor, 1);
    set.set(1, 0, Value(Decimal(-92233720368547759, 1)));
    const char* want[] = {"overflow", "-9223372036854775.90", "overflow", "0.01"};
    for (std::uint32_t r = 0; r < 4; ++r) EXPECT_EQ(set.get(r, 0).decimal().toString(), want[r]) << r;
}

// A decimal column's range, kept up as rows are stored, is that of the rows the primary buffer
// shows after every kind of change: an extreme overwritten or cleared, the scale raised so that the
// highest becomes an overflow (the lowest of all), rows hidden and shown again, a row stored later.
TEST(RowSetDecimals, TheRangeOfAColumnIsThatOfItsShownRowsAfterEveryChange) {
    using VT = ValueType;
    LendingCursor cursor({{Value(Decimal(500, 2))},
                          {Value(Decimal(-300, 2))},
                          {Value()},
                          {Value(Decimal(922337203685477581, 2))},
                          {Value(Decimal(7, 1))},
                          {Value(Decimal(6, 0))}},
                         {false});
    RowSet set({VT::Decimal});
    for (int r = 0; r < 5 && cursor.next(); ++r) set.primary.push_back(set.appendFrom(cursor, 1));
    auto range = [&] {
        std::int64_t lo = 0, hi = 0;
        if (!set.decimalRange(0, lo, hi)) return std::string("none");
        const int scale = set.decimalScale(0);
        return Decimal(lo, scale).toString() + " " + Decimal(hi, scale).toString();
    };
    const std::vector<std::uint32_t> all = set.primary;
    const std::vector<std::pair<std::function<void()>, std::string>> steps{
        {[] {}, "-3.00 9223372036854775.81"},
        {[&] { set.set(1, 0, Value(Decimal(1, 0))); }, "0.70 9223372036854775.81"},
        {[&] { set.set(4, 0, Value()); }, "1.00 9223372036854775.81"},
        {[&] { set.set(2, 0, Value(Decimal(1, 3))); }, "overflow 5.000"},
        {[&] {
             set.primary = {0, 1, 2, 4};
         },
         "0.001 5.000"},
        {[&] { set.primary.clear(); }, "none"},
        {[&] { set.primary = all; }, "overflow 5.000"},
        {[&] {
             cursor.next();
             set.primary.push_back(set.appendFrom(cursor, 1));
         },
         "overflow 6.000"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].first();
        EXPECT_EQ(range(), steps[i].second) << "step " << i;
    }
}

// A debug build (the sanitizer build is one) stops at a read past the columns or a misplaced buffer
// instead of reading what lies beyond.
TEST(RowSetInvariants, ADebugBuildStopsAtAReadOutsideTheRowsAndAtBuffersThatLoseARow) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out of this build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RowSet set({ValueType::Text, ValueType::Decimal});
    const std::uint32_t row = set.append();
    set.primary.push_back(row);
    EXPECT_TRUE(set.buffersHold());
    EXPECT_TRUE(set.get(row + 1, 0).isNull());  // a row past the end reads as null, as callers rely on
    EXPECT_DEATH(set.get(row, 2), "");
    EXPECT_DEATH(set.textAt(row, 1), "");
    EXPECT_DEATH(set.fixedAt(row, 0), "");
    set.filtered.push_back(row);  // one row in both buffers
    EXPECT_FALSE(set.buffersHold());
    set.filtered = {row + 1};  // a row that does not exist
    set.primary.clear();
    EXPECT_FALSE(set.buffersHold());
#endif
}

TEST(RowSetOrder, EmptyTextsOfAColumnWithoutBytesCompareEqualAndBeforeAnyOther) {
    // The first column holds no byte at all; the second only after the empties.
    RowSet set({ValueType::Text, ValueType::Text});
    LendingCursor cursor({{Value(""), Value("")}, {Value(""), Value("b")}}, {true, true});
    while (cursor.next()) set.appendFrom(cursor, 2);
    EXPECT_TRUE(set.inOrder({{0, true}}, 0, 1));
    EXPECT_TRUE(set.inOrder({{0, true}}, 1, 0));
    EXPECT_TRUE(set.inOrder({{1, true}}, 0, 1));
    EXPECT_FALSE(set.inOrder({{1, true}}, 1, 0));
}

}  // namespace
}  // namespace acp
