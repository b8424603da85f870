// The read-only SQLite backend: opening, binding and reading values, status, errors.
#include <gtest/gtest.h>

#include "host/db/sqlite_util.h"
#include "tests/db/fixture.h"

namespace acp::test {
namespace {

TEST(SqliteOpen, MissingFileGivesAClearErrorAndNoTransaction) {
    // Error texts come in GBK. The Chinese phrases are therefore looked up after utf8(), while
    // ASCII names can be searched in the bytes directly.
    GbkText err;
    auto path = tempDir() / "nothing.sqlite";
    EXPECT_EQ(openSqliteReadOnly(path.string(), err), nullptr);
    EXPECT_NE(utf8(err).str().find("无法打开数据库"), std::string::npos) << utf8(err);
    EXPECT_NE(utf8(err).str().find("文件不存在"), std::string::npos) << utf8(err);
    EXPECT_FALSE(std::filesystem::exists(path)) << "opening must not create the file";
}

TEST(SqliteOpen, FileThatIsNotADatabaseGivesAClearError) {
    auto path = tempDir() / "notes.sqlite";
    // The temporary stream is closed, and so flushed, before the open below reads the file. Its
    // content lacks the header an SQLite file starts with.
    std::ofstream(path) << std::string(8192, 'x');
    GbkText err;
    EXPECT_EQ(openSqliteReadOnly(path.string(), err), nullptr);
    EXPECT_NE(utf8(err).str().find("不是数据库文件"), std::string::npos) << utf8(err);
}

TEST(SqliteOpen, DatabaseWithoutTheModuleTablesIsRefusedNamingThem) {
    auto path = tempDir() / "partial.sqlite";
    GbkText err;
    {
        // The writer lives only in this block, so it is gone before the file is opened read-only.
        // Both dropped objects, a view and a table, must be named in the error.
        auto w = SqliteWriter::create(path.string(), err);
        ASSERT_TRUE(w);
        exec(*w, "DROP VIEW v_acpb02_all");
        exec(*w, "DROP TABLE sysc12");
    }
    EXPECT_EQ(openSqliteReadOnly(path.string(), err), nullptr);
    EXPECT_NE(err.str().find("sysc12"), std::string::npos) << utf8(err);
    EXPECT_NE(err.str().find("v_acpb02_all"), std::string::npos) << utf8(err);
}

TEST(SqliteOpen, EmptyFileIsRefusedAsLackingTables) {
    auto path = tempDir() / "empty.sqlite";
    // SQLite accepts a file of zero bytes as an empty database, so it is the check for the tables
    // that has to refuse it.
    std::ofstream(path).close();
    GbkText err;
    EXPECT_EQ(openSqliteReadOnly(path.string(), err), nullptr);
    EXPECT_NE(err.str().find("acpb11c"), std::string::npos) << utf8(err);
}

class Backend : public OnFixture {};

TEST_F(Backend, WritesThroughTheBackendFailWithAClearStatusAndChangeNothing) {
    // Comparing the whole file byte for byte catches a write even where the reported status claims
    // a refusal.
    const std::string before = readFile(path_);
    for (const char* sql : {"INSERT INTO sysc12 VALUES ('999999', 'x', 'y')", "DELETE FROM acpb11c",
                            "UPDATE acpb11c SET nye = 0", "CREATE TABLE t (a)", "DROP TABLE acpb02"}) {
        EXPECT_EQ(t_->select(sql, {}, {}), nullptr) << sql;
        EXPECT_EQ(t_->status().code, -1) << sql;
        EXPECT_NE(utf8(t_->status().text).str().find("只读"), std::string::npos) << utf8(t_->status().text);
        // lookup is a second way to run SQL and must refuse writes just as select does.
        EXPECT_FALSE(t_->lookup(sql, {}, ValueType::Long)) << sql;
    }
    // Even a pragma that lifts query_only leaves a connection opened read-only.
    rows(t_->select("PRAGMA query_only=0", {}, {}));
    EXPECT_EQ(t_->select("INSERT INTO sysc12 VALUES ('999999', 'x', 'y')", {}, {}), nullptr);
    EXPECT_EQ(readFile(path_), before);
}

TEST_F(Backend, ValuesComeTypedAsDeclared) {
    // nje is selected twice to show that the declared type decides the reading. The stored integer
    // 8000 counts hundredths: as Decimal it is 80.00, as Number it is 8000.0.
    auto r =
        rows(t_->select("SELECT cdjh, ddjrq, nje, npzid, nje, czymc FROM acpb11c WHERE id = :id", {{"id", 4}},
                        {ValueType::Text, ValueType::DateTime, ValueType::Decimal, ValueType::Long,
                         ValueType::Number, ValueType::Text}));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(text(r[0][0]), "YF0000000004");
    EXPECT_EQ(r[0][1], Value(DateTime{2026, 1, 31, 23, 59, 59}));
    EXPECT_EQ(r[0][2], Value(Decimal(8000, 2)));
    EXPECT_EQ(r[0][2].decimal().scale(), 2);
    EXPECT_EQ(r[0][3], Value(std::int64_t{12}));
    EXPECT_EQ(r[0][4], Value(8000.0));  // a double column sees the stored hundredths
    EXPECT_EQ(text(r[0][5]), "采购原材料"_gbk);
    EXPECT_EQ(t_->status().code, 0);
}

TEST_F(Backend, DecimalArgumentsBindAsHundredthsRoundedHalfUp) {
    auto count = [&](Value bound) {
        // A failed lookup becomes -1, which count(*) cannot return, so an error never passes for
        // an expected count.
        auto v = t_->lookup("SELECT count(*) FROM acpb11c WHERE csfbs = '2' AND nje >= :x", {{"x", bound}},
                            ValueType::Long);
        return v ? v->integer() : -1;
    };
    EXPECT_EQ(count(Decimal(250, 0)), 3);      // 250 -> 25000 hundredths: 1000, 500, 250
    // Rounded up to 25001 hundredths, the bound leaves out the row of exactly 250.00. The next
    // case rounds down to 25000 and lets it in again.
    EXPECT_EQ(count(Decimal(250005, 3)), 2);   // 250.005 -> 250.01
    EXPECT_EQ(count(Decimal(2500049, 4)), 3);  // 250.0049 -> 250.00
    EXPECT_EQ(count(Decimal(-30, 0)), 8);      // the credit note of -30.00 is its own lower bound
    // One hundredth above the credit note, so that row drops out and 8 becomes 7.
    EXPECT_EQ(count(Decimal(-2999, 2)), 7);
}

TEST_F(Backend, NullsReadAsNullAndLookupReportsNoRowAs100) {
    // A row holding NULL gives a value that is null, with status 0. No row at all gives an empty
    // optional with status 100, which ok() still accepts as no error.
    auto v = t_->lookup("SELECT NULL", {}, ValueType::Decimal);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isNull());
    EXPECT_EQ(t_->status().code, 0);
    EXPECT_FALSE(t_->lookup("SELECT cgysmc FROM sysc12 WHERE cgysdm = :d", {{"d", "nope"}}, ValueType::Text));
    EXPECT_EQ(t_->status().code, 100);
    EXPECT_TRUE(t_->status().ok());
    auto name = t_->lookup("SELECT cgysmc FROM sysc12 WHERE cgysdm = :d", {{"d", "000002"}}, ValueType::Text);
    ASSERT_TRUE(name);
    EXPECT_EQ(utf8(name->text()), "北京恒达机械有限公司");
}

TEST_F(Backend, ACursorThatEndsWithoutRowsSetsStatus100) {
    auto c = t_->select("SELECT cgysdm FROM sysc12 WHERE cgysdm = 'none'", {}, {ValueType::Text});
    // An empty result still yields a cursor. Only a null pointer means that the select itself
    // failed.
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->next());
    EXPECT_EQ(t_->status().code, 100);
}

TEST_F(Backend, ErrorsAreStatusesWithTheDatabaseTextNeverCrashes) {
    EXPECT_EQ(t_->select("SELECT x FROM no_such_table", {}, {ValueType::Text}), nullptr);
    EXPECT_EQ(t_->status().code, -1);
    EXPECT_NE(t_->status().text.str().find("no such table"), std::string::npos);

    // The query has two columns but only one type is declared. The counts must agree, since each
    // column is read by its declared type.
    EXPECT_EQ(t_->select("SELECT cgysdm, cgysmc FROM sysc12", {}, {ValueType::Text}), nullptr);
    EXPECT_NE(utf8(t_->status().text).str().find("结果列数不符"), std::string::npos)
        << utf8(t_->status().text);

    // SQLite treats an unbound parameter as NULL, so this query would quietly find nothing. The
    // backend reports the missing argument instead.
    EXPECT_EQ(t_->select("SELECT cgysdm FROM sysc12 WHERE cgysdm = :d", {}, {ValueType::Text}), nullptr);
    EXPECT_NE(utf8(t_->status().text).str().find("缺少参数"), std::string::npos);

    EXPECT_EQ(t_->call("pr_missing", {}, {}), nullptr);
    EXPECT_NE(utf8(t_->status().text).str().find("pr_missing"), std::string::npos);

    // The transaction stays usable after errors.
    EXPECT_TRUE(t_->lookup("SELECT 1", {}, ValueType::Long));
    EXPECT_EQ(t_->status().code, 0);
}

TEST_F(Backend, TextComparesAndSortsByGbkBytes) {
    // In GBK 临时 < 普通 < 一级 < (0xFE 0xA0 ...); in UTF-8 一级 would sort first.
    auto r = rows(t_->select("SELECT cgyslx FROM v_acr_gyslx WHERE cgyslx BETWEEN :a AND :b ORDER BY cgyslx",
                             {{"a", "临时"_gbk}, {"b", "一级"_gbk}}, {ValueType::Text}));
    // In UTF-8 byte order 一级 comes before 临时, so BETWEEN would have its bounds reversed and return
    // no rows. Three rows show that GBK order also governs the comparison, not just the sorting.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(utf8(text(r[0][0])), "临时");
    EXPECT_EQ(utf8(text(r[1][0])), "普通");
    EXPECT_EQ(utf8(text(r[2][0])), "一级");
    // The usual open range: from the empty text up to six FE A0 pairs. The pair stands for no
    // character, so the bound must reach the comparison as it is, without being lost in a
    // conversion.
    auto all = t_->lookup("SELECT count(*) FROM sysc12 WHERE cgysdm BETWEEN :a AND :b",
                          {{"a", ""}, {"b", repeat("\xFE\xA0", 6)}}, ValueType::Long);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->integer(), 4);
}

TEST_F(Backend, StatementsCanBeOpenTwiceAtOnceAndReused) {
    // Both cursors use the same SQL text, so a statement kept for reuse must not be shared while
    // one of them is still open. They stand on different rows, a on the first and b on the second.
    const std::string sql = "SELECT cgysdm FROM sysc12 ORDER BY cgysdm";
    auto a = t_->select(sql, {}, {ValueType::Text});
    ASSERT_TRUE(a && a->next());
    auto b = t_->select(sql, {}, {ValueType::Text});
    ASSERT_TRUE(b && b->next() && b->next());
    EXPECT_EQ(text(a->get(0)), "000001");
    EXPECT_EQ(text(b->get(0)), "000002");
    a.reset();
    // Runs with a released and b still open. All four rows must come back, so a reused statement
    // has to start again from the beginning.
    EXPECT_EQ(rows(t_->select(sql, {}, {ValueType::Text})).size(), 4u);
}

TEST_F(Backend, CursorOutlivingItsTransactionStaysSafe) {
    auto c = t_->select("SELECT cgysdm FROM sysc12 ORDER BY cgysdm", {}, {ValueType::Text});
    // The cursor must itself keep alive what it reads from, because the transaction is destroyed
    // before the first row is fetched.
    t_.reset();
    ASSERT_TRUE(c->next());
    EXPECT_EQ(text(c->get(0)), "000001");
}

TEST_F(Backend, SpaceGivesBlanks) {
    // SQLite has no built-in space function, so the connection has to provide it. The bar makes
    // the trailing blanks visible in the result.
    auto v = t_->lookup("SELECT space(:n) || '|'", {{"n", 3}}, ValueType::Text);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text(), "   |");
}

TEST(LikeMatch, IsByteSafeCaseSensitiveAndCountsAGbkCharacterAsOne) {
    struct Case {
        std::string pattern, text;
        bool match;
    };
    // % matches any run, even an empty one, and _ exactly one character, of one or two bytes. Case
    // counts, unlike in SQLite's own LIKE, which ignores it for ASCII letters. In a%b%c the text
    // must also end in c: aXXbYY fails although both % could match.
    const std::vector<Case> cases{
        {"%", "", true},
        {"%", "anything", true},
        {"10%", "1001", true},
        {"10%", "2001", false},
        {"ab%", "AB01", false},
        {"AB%", "AB01", true},
        {"1_01", "1001", true},
        {"1_01", "101", false},
        {"_", "王"_gbk, true},  // one double-byte character
        {"__", "王"_gbk, false},
        {"%建%"_gbk, "王建国"_gbk, true},
        {"%国"_gbk, "王建国"_gbk, true},
        {"王%"_gbk, "王建国"_gbk, true},
        // 0xB9FA ends with the lead byte of nothing: a trail byte 0x5F ('_') must not act as a wildcard
        {std::string("\xB9\x5F"), std::string("\xB9\x5F"), true},
        {std::string("\xB9\x5F"), std::string("\xB9\x41"), false},
        {"a%b%c", "aXXbYYc", true},
        {"a%b%c", "aXXbYY", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::likeMatch(c.pattern, c.text), c.match) << hex(c.pattern) << " ~ " << hex(c.text);
}

}  // namespace
}  // namespace acp::test
