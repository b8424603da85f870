// Cells that hold no value of their column's type: the retrieval stops there with the cell named,
// never a zero or a wrapped number, while values of the type in another storage still read.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "tests/db/fixture.h"

namespace acp::test {
namespace {

class Cells : public OnFixture {};

TEST_F(Cells, ACellThatIsNoValueOfItsTypeFailsTheRetrievalNamingRowColumnAndValue) {
    struct Case {
        const char* stored;  // SQL literal
        ValueType type;
        const char* good;     // a value of the type, for the row before
        const char* message;  // UTF-8, after "... 的列 v "
    } cases[] = {
        {"'abc'", ValueType::Decimal, "100", "的值 “abc” 不是有效的金额"},
        {"'12,34x'", ValueType::Decimal, "100", "的值 “12,34x” 不是有效的金额"},
        {"''", ValueType::Decimal, "100", "的值 “” 不是有效的金额"},
        {"1e300", ValueType::Decimal, "100", "的值 1e+300 不是有效的金额"},
        {"-9.3e18", ValueType::Decimal, "100", "的值 -9.3e+18 不是有效的金额"},
        {"3.5", ValueType::Long, "1", "的值 3.5 不是有效的整数"},
        {"'2.5'", ValueType::Long, "1", "的值 “2.5” 不是有效的整数"},
        {"1e19", ValueType::Long, "1", "的值 1e+19 不是有效的整数"},
        {"'七'", ValueType::Number, "1.5", "的值 “七” 不是有效的数值"},
        {"'2026-13-01'", ValueType::DateTime, "'2026-01-31'", "的值 “2026-13-01” 不是有效的日期时间"},
        {"20260131", ValueType::DateTime, "'2026-01-31'", "的值 20260131 不是有效的日期时间"},
    };
    for (const Case& c : cases) {
        // Builds three rows, good, bad, good, and sorts them by k so that the bad one is row 2.
        // The column is an expression, so the message can name only its alias v.
        const std::string sql = std::string("SELECT v FROM (SELECT 1 AS k, ") + c.good +
                                " AS v UNION ALL SELECT 2, " + gbk(c.stored) + " UNION ALL SELECT 3, " +
                                c.good + ") ORDER BY k";
        auto cursor = t_->select(sql, {}, {c.type});
        ASSERT_TRUE(cursor) << utf8(t_->status().text);
        ASSERT_TRUE(cursor->next());
        EXPECT_FALSE(cursor->get(0).isNull()) << c.stored;
        ASSERT_TRUE(cursor->next());
        // next() still delivers the row, and the bad cell reads as null. Only the status of -1
        // tells it from a stored NULL, so a caller has to check the status.
        EXPECT_TRUE(cursor->get(0).isNull()) << c.stored;
        EXPECT_EQ(t_->status().code, -1) << c.stored;
        EXPECT_EQ(utf8(t_->status().text), Utf8(std::string("检索结果第 2 行的列 v ") + c.message));
        EXPECT_FALSE(cursor->next()) << "the rows after it are not read";
        EXPECT_EQ(t_->status().code, -1);

        // The value is now alone in its result, hence row 1 in the message. lookup returns nothing
        // here, not a null value.
        EXPECT_FALSE(t_->lookup("SELECT " + gbk(c.stored) + " AS v", {}, c.type)) << c.stored;
        EXPECT_EQ(utf8(t_->status().text), Utf8(std::string("检索结果第 1 行的列 v ") + c.message));
    }
}

TEST_F(Cells, AStoredCellIsNamedWithItsTable) {
    // The backend refuses writes, so the bad amount goes in through a plain connection. That one
    // is closed before the fixture is opened again.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE acpb11c SET nje = 1e300 WHERE id = 2", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    t_ = openFixture(path_);
    ASSERT_TRUE(t_);
    auto r = rows(t_->select("SELECT cdjh, nje FROM acpb11c WHERE csfbs = '2' ORDER BY id", {},
                             {ValueType::Text, ValueType::Decimal}));
    EXPECT_EQ(t_->status().code, -1);
    // Row 2 is the position in the result. The column comes straight from a table, so its name is
    // given with acpb11c in front.
    EXPECT_EQ(utf8(t_->status().text), "检索结果第 2 行的列 acpb11c.nje 的值 1e+300 不是有效的金额");
}

TEST_F(Cells, ValuesOfTheTypeInAnotherStorageStillRead) {
    // Text amounts are in whole units, while numbers are hundredths: '1,234.5' is 1234.50, but
    // 1234.5 rounds to 1235 hundredths, 12.35. -9.2e18 just fits a signed 64-bit integer, where
    // -9.3e18 in the failing table does not. A Long accepts '12.00' because its fraction is zero.
    // An empty text is null for a DateTime but an error for a Decimal.
    struct Case {
        const char* stored;
        ValueType type;
        Value expected;
    } cases[] = {
        {"' 12.50 '", ValueType::Decimal, Decimal(1250, 2)},
        {"'1,234.5'", ValueType::Decimal, Decimal(123450, 2)},
        {"'-0.005'", ValueType::Decimal, Decimal(-1, 2)},  // half away from zero
        {"1234.5", ValueType::Decimal, Decimal(1235, 2)},  // real hundredths, rounded
        {"-9.2e18", ValueType::Decimal, Decimal(-9200000000000000000, 2)},
        {"7.0", ValueType::Long, Value(std::int64_t{7})},
        {"'12.00'", ValueType::Long, Value(std::int64_t{12})},
        {"'-3'", ValueType::Number, Value(-3.0)},
        {"'2026/01/31'", ValueType::DateTime, Value(DateTime{2026, 1, 31, 0, 0, 0})},
        {"''", ValueType::DateTime, Value()},  // no date
        {"12.5", ValueType::Text, Value("12.5")},
    };
    for (const Case& c : cases) {
        auto v = t_->lookup(std::string("SELECT ") + c.stored, {}, c.type);
        // The optional must hold something even for the empty date, whose value is null.
        ASSERT_TRUE(v) << c.stored << ": " << utf8(t_->status().text);
        EXPECT_EQ(*v, c.expected) << c.stored;
        EXPECT_EQ(t_->status().code, 0);
    }
}

}  // namespace
}  // namespace acp::test
