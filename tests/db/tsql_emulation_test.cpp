// The server's procedures, run in the emulation (tsql_emulation.h), give the embedded procedures'
// rows on the demo data over a table of argument sets, so the two copies cannot drift apart unseen.
#include <gtest/gtest.h>

#include "host/db/procedures.h"
#include "host/db/sqlite_util.h"
#include "tests/db/fixture.h"
#include "tests/db/row_kinds_check.h"
#include "tests/db/tsql_emulation.h"
#include "tests/db/tsql_script.h"

namespace acp::test {
namespace {

using VT = ValueType;

// Each value is written as text and closed by "|", so a row of "A1" and a null becomes "A1|null|".
// The bar keeps neighbouring values apart, and null is spelled out so that it does not read like
// an empty text.
std::vector<std::string> lines(const std::vector<std::vector<Value>>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) {
        std::string line;
        for (const Value& v : r)
            line += (v.isNull() ? std::string("null") : utf8(v.as(VT::Text).text())) + "|";
        out.push_back(line);
    }
    return out;
}

// "" when both list the same rows, else the first row that differs.
std::string difference(const std::vector<std::string>& emulated, const std::vector<std::string>& embedded) {
    // The loop runs to the longer list, and the side that has ended reads "(none)". Three emulated
    // rows against the same three and one more embedded give "row 4 of 4"; a surplus emulated row
    // would give "row 5 of 4", since the total is the embedded count.
    for (std::size_t i = 0; i < std::max(emulated.size(), embedded.size()); ++i) {
        const std::string a = i < emulated.size() ? emulated[i] : "(none)";
        const std::string b = i < embedded.size() ? embedded[i] : "(none)";
        if (a != b)
            return "row " + std::to_string(i + 1) + " of " + std::to_string(embedded.size()) +
                   ":\n  server   " + a + "\n  embedded " + b;
    }
    return {};
}

// Arguments for pr_acr401_01. The as_djdm pair and as_sfbs are the same for each caller, while zdr
// and yzd have defaults that a single case of the table below overrides.
Params documents(const std::string& khdm1, const std::string& khdm2, Value je1, Value je2, Value ye1,
                 Value ye2, const char* rq1, const char* rq2, const char* zdr = "%", int yzd = 0) {
    return {{"as_khdm1", khdm1}, {"as_khdm2", khdm2}, {"as_djdm1", ""},  {"as_djdm2", repeat("\xFE\xA0", 13)},
            {"as_djje1", je1},   {"as_djje2", je2},   {"as_djye1", ye1}, {"as_djye2", ye2},
            {"as_djrq1", rq1},   {"as_djrq2", rq2},   {"as_zdr", zdr},   {"as_yzd", yzd},
            {"as_sfbs", "2"}};
}

// Arguments for the ledger, balance and detail procedures. The kind is converted to GBK here, but
// dm1 and dm2 pass through unchanged, so a caller with Chinese codes hands them over in GBK
// already ("临时"_gbk). The last month has to stay at index 4, where the table test reads it.
Params units(const char* kind, const std::string& dm1, const std::string& dm2, const char* rq1,
             const char* rq2) {
    return {{"as_dx1", gbk(kind)}, {"as_dm1", dm1}, {"as_dm2", dm2},
            {"as_rq1", rq1},       {"as_rq2", rq2}, {"as_bs", "2"}};
}

// The tests of this suite share one demo database, written once, while each test gets its own
// emulation and its own read-only embedded connection to it. Both must open without error before a
// test body runs.
class ServerEmulation : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        path_ = new std::string((tempDir() / "demo.sqlite").string());
        GbkText err;
        ASSERT_TRUE(writeDemoDatabase(*path_, 1, err)) << utf8(err);
    }
    static void TearDownTestSuite() { delete path_; }
    void SetUp() override {
        ASSERT_EQ(emulation_.open(*path_), "");
        GbkText err;
        embedded_ = openSqliteReadOnly(*path_, err);
        ASSERT_TRUE(embedded_) << utf8(err);
    }
    // Null until SetUpTestSuite has run; SetUp and the column test dereference it after that.
    static std::string* path_;
    // Built anew for each test, before SetUp opens the database. tsqlScript returns empty text for
    // a script it cannot open and reports nothing, so a wrong path shows up later, as procedures
    // that are not found.
    TsqlEmulation emulation_{tsqlScript("03_procedures.sql")};
    std::unique_ptr<Transaction> embedded_;
};
std::string* ServerEmulation::path_ = nullptr;

TEST_F(ServerEmulation, ReadsEveryBatchOfTheScriptAndEveryProcedureTheModuleCalls) {
    EXPECT_EQ(emulation_.problems(), std::vector<std::string>{});
    // The names come from the signature table, so a procedure added there without a counterpart in
    // the script fails here. An EXPECT lets one run list all that are missing.
    for (const auto& sig : db::procedureSignatures()) EXPECT_TRUE(emulation_.procedure(sig.name)) << sig.name;
}

// Both backends name the columns of each procedure's result as its layout does, in its order: the
// embedded statement in each of its forms, and the server's.
TEST_F(ServerEmulation, EachProceduresColumnsAreItsLayoutsOnBothBackends) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_->c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Declared outside the loops, so each prepared statement below is destroyed before the
    // connection is.
    db::Connection db(raw);
    ASSERT_EQ(db::registerFunctions(raw), SQLITE_OK);  // the embedded statements call them
    for (const db::ResultLayout& layout : db::kResultLayouts) {
        SCOPED_TRACE(std::string(layout.procedure));
        std::vector<std::string> want;
        for (const db::ResultColumn& c : layout.columns) want.emplace_back(c.name);
        // Whole vectors are compared, so two columns in swapped order fail just as a renamed,
        // missing or extra one does.
        EXPECT_EQ(emulation_.columnNames(layout.procedure), want) << "the server script";
        const db::Procedure* proc = db::findProcedure(layout.procedure);
        ASSERT_NE(proc, nullptr);
        std::vector<std::string> forms{proc->sql};
        forms.insert(forms.end(), proc->variants.begin(), proc->variants.end());
        for (const std::string& sql : forms) {
            sqlite3_stmt* stmt = nullptr;
            // Preparing is enough to learn the column names: nothing is stepped, so no parameter
            // has to be bound and the result does not depend on the data.
            ASSERT_EQ(sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
            db::Statement owned(stmt);
            std::vector<std::string> got;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                got.emplace_back(sqlite3_column_name(stmt, i));
            EXPECT_EQ(got, want) << "the embedded statement";
        }
    }
}

// Each case goes through both backends with the same arguments and column types. Both must
// succeed, give more than one row and agree row by row; ledger and detail results are also checked
// for the kinds of their rows.
TEST_F(ServerEmulation, EveryProcedureGivesTheEmbeddedRowsOverATableOfArguments) {
    struct Case {
        const char* what;
        const char* procedure;
        Params args;
        // A reference, so an entry must name a vector that outlives the table, as the shared type
        // lists do; a temporary would dangle.
        const std::vector<VT>& types;
    };
    // As a plain range, 0 to -1 could hold no amount, yet the cases that pass it must return rows:
    // the pair stands for "no limit". It is the whole number -1, unlike Decimal(-1, 2), which is
    // -0.01 and serves as a real upper bound in the cases for negative amounts.
    const Decimal none = Decimal::fromInt(-1), zero;
    // The first argument counts hundredths. These are wide but explicit bounds for the balance
    // report; other cases pass Value() instead, so that null bounds are tried as well.
    const Value lowest = Decimal(-99999999999999, 2), highest = Decimal(99999999999999, 2);
    // The ranges go to the edges on purpose. The server's datetime begins in 1753 and ends with
    // 9999, so a start in 1700 or an end in 9999/12 leaves no room for careless conversion or for
    // stepping to the following month. A new case must match more than one row of the demo data.
    const std::vector<Case> cases{
        {"documents, open ranges from 1700", "pr_acr401_01",
         documents("", kOpenCode, zero, none, zero, none, "1700/01/01", "2026/12/31"), k401Types},
        {"documents of the period", "pr_acr401_01",
         documents("", kOpenCode, zero, none, zero, none, "2026/01/01", "2026/12/31"), k401Types},
        {"documents, every day the dialogs take", "pr_acr401_01",
         documents("000001", "000011", zero, none, zero, none, "0001/01/01", "9999/12/31"), k401Types},
        {"documents to mid-year", "pr_acr401_01",
         documents("000001", "000050", zero, none, zero, none, "2025/07/01", "2026/06/30"), k401Types},
        {"credit notes by amount", "pr_acr401_01",
         documents("", kOpenCode, Decimal::fromInt(-5000), Decimal(-1, 2), zero, none, "1900/01/01",
                   "2079/06/06"),
         k401Types},
        {"negative balances", "pr_acr401_01",
         documents("", kOpenCode, zero, none, Decimal::fromInt(-100000), Decimal(-1, 2), "1900/01/01",
                   "2079/06/06"),
         k401Types},
        {"documents with a voucher by a preparer", "pr_acr401_01",
         documents("", kOpenCode, Decimal::fromInt(100), Decimal::fromInt(5000), zero, none, "2026/03/01",
                   "2026/03/31", "100_", 1),
         k401Types},
        {"ledger from 1700/01", "pr_acr402_01", units("供应商", "000001", "000030", "170001", "202612"),
         k402Types},
        {"ledger to mid-year over two years", "pr_acr402_01",
         units("供应商", "", kOpenCode, "202501", "202606"), k402Types},
        {"ledger by class", "pr_acr402_01", units("供应商分类", "临时"_gbk, "一级"_gbk, "202602", "202611"),
         k402Types},
        {"ledger up to 9999/12", "pr_acr402_01", units("供应商", "000001", "000005", "202601", "999912"),
         k402Types},
        {"balances from 1700/01", "pr_acr403_01",
         balanceArgs(units("供应商", " ", kOpenCode, "170001", "202612"), lowest, highest), k403Types},
        {"balances of the period", "pr_acr403_01",
         balanceArgs(units("供应商", " ", kOpenCode, "202601", "202612"), lowest, highest), k403Types},
        {"balances up to a bound, to mid-year", "pr_acr403_01",
         balanceArgs(units("供应商", " ", kOpenCode, "202501", "202606"), Decimal(-100000, 2),
                     Decimal(1000000000, 2)),
         k403Types},
        {"balances without bounds, to mid-year", "pr_acr403_01",
         balanceArgs(units("供应商", " ", kOpenCode, "202501", "202606"), Value(), Value()), k403Types},
        {"balances up to a bound only", "pr_acr403_01",
         balanceArgs(units("供应商", " ", kOpenCode, "202601", "202612"), Value(), Decimal(60000000, 2)),
         k403Types},
        {"balances by class up to 9999/12", "pr_acr403_01",
         balanceArgs(units("供应商分类", "", kOpenCode, "202601", "999912"), lowest, highest), k403Types},
        {"detail from 1700/01", "pr_acr404_01", units("供应商", "000001", "000011", "170001", "202612"),
         k404Types},
        {"detail to mid-year", "pr_acr404_01", units("供应商", "000021", "000041", "202501", "202606"),
         k404Types},
        {"detail by class up to 9999/12", "pr_acr404_01",
         units("供应商分类", "临时"_gbk, "临时"_gbk, "202611", "999912"), k404Types},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto embedded = rows(embedded_->call(c.procedure, c.args, c.types));
        // The status is asked after the rows have been collected, so an error raised while they
        // are read counts too.
        ASSERT_TRUE(embedded_->status().ok()) << utf8(embedded_->status().text);
        std::vector<std::vector<Value>> emulated;
        ASSERT_EQ(emulation_.call(c.procedure, c.args, c.types, emulated), "");
        // Two empty results would agree without proving anything.
        EXPECT_GT(embedded.size(), 1u);
        EXPECT_EQ(difference(lines(emulated), lines(embedded)), "");
        // For arguments made by units(), index 4 is as_rq2, such as "202612". For documents() it
        // is as_djje1, an amount, so the text stays empty; that does no harm, as the check below
        // runs for the ledger and detail procedures alone.
        const std::string lastMonth = c.args[4].value.isText() ? c.args[4].value.text() : "";
        // A string_view makes the comparisons below compare characters; two const char* would
        // compare addresses.
        const std::string_view procedure(c.procedure);
        if (procedure == "pr_acr402_01" || procedure == "pr_acr404_01") {
            const RowColumns& columns = procedure == "pr_acr402_01" ? k402Columns : k404Columns;
            // Checking the emulated rows is enough, because the line above has already held them
            // equal to the embedded ones.
            EXPECT_EQ(checkRowKinds(procedure, emulated, columns, lastMonth), "");
        }
    }
}

// A view's text in a form the server does not have fails in the emulation, whatever the embedded
// backend makes of it; the same words inside a literal, and a common table's column list, do not.
TEST_F(ServerEmulation, RefusesASelectInAFormTheServerDoesNotHave) {
    std::vector<std::vector<Value>> rows;
    // SQLite itself takes these forms, by default even "P" in double quotes, which it reads as a
    // text when no column has that name. The refusal therefore has to come from the emulation's
    // own check of the wording.
    for (const char* foreign :
         {"SELECT cdjh || 'x' FROM acpb11c", "SELECT substr(cdjh, 1, 2) FROM acpb11c",
          "SELECT cdjh FROM acpb11c LIMIT 1", "SELECT cdjh FROM acpb11c WHERE cdjh = \"P\"",
          "WITH x AS MATERIALIZED (SELECT cdjh FROM acpb11c) SELECT cdjh FROM x"}) {
        const std::string error = emulation_.select(foreign, {}, {VT::Text}, rows);
        // rfind with position 0 can match at the very start alone, so this asks whether the
        // message begins with these words; an ordinary SQL error does not pass.
        EXPECT_EQ(error.rfind("not Transact-SQL", 0), 0u) << foreign << ": " << error;
    }
    // The first select holds the foreign words inside a quoted literal, and in the second u(code)
    // looks like a call to an unknown function. Both must run, which guards against a check that
    // refuses too much.
    for (const char* server : {"SELECT cdjh FROM acpb11c WHERE czymc <> 'a || substr(b) LIMIT'",
                               "WITH u(code) AS (SELECT min(cdjh) FROM acpb11c WHERE csfbs = :s) SELECT "
                               "coalesce(code, '') FROM u"})
        EXPECT_EQ(emulation_.select(server, {{"s", Value("2")}}, {VT::Text}, rows), "") << server;
    // An aggregate without GROUP BY gives exactly one row even when nothing matches, so this count
    // does not depend on the data.
    EXPECT_EQ(rows.size(), 1u);
}

// The rows of the ledger, balance and detail procedures over `range`, on the emulated server and
// embedded, compared; the embedded rows of each, in that order.
std::vector<std::vector<std::vector<Value>>> sameOnBoth(const std::filesystem::path& path,
                                                        const Params& range) {
    TsqlEmulation emulation(tsqlScript("03_procedures.sql"));
    // The checks here are EXPECTs because gtest's ASSERT macros need a function that returns void.
    // After a failure the function still returns what it has, so callers check the size before
    // they index the rows.
    EXPECT_EQ(emulation.open(path.string()), "");
    auto embedded = openFixture(path);
    const Value lowest = Decimal(-99999999999999, 2), highest = Decimal(99999999999999, 2);
    std::vector<std::vector<std::vector<Value>>> all;
    // The first entry spells out std::tuple and the others take its type. The order is what
    // callers index by: 0 ledger, 1 balance, 2 detail. The balance procedure alone gets the two
    // extra bounds.
    for (auto [procedure, args, types] : {std::tuple{"pr_acr402_01", range, &k402Types},
                                          {"pr_acr403_01", balanceArgs(range, lowest, highest), &k403Types},
                                          {"pr_acr404_01", range, &k404Types}}) {
        SCOPED_TRACE(procedure);
        all.push_back(rows(embedded->call(procedure, args, *types)));
        EXPECT_TRUE(embedded->status().ok()) << utf8(embedded->status().text);
        std::vector<std::vector<Value>> emulated;
        EXPECT_EQ(emulation.call(procedure, args, *types, emulated), "");
        EXPECT_EQ(difference(lines(emulated), lines(all.back())), "");
    }
    return all;
}

// A settlement names its document by number alone: where a second supplier's document (000002, 300.00,
// a larger id) repeats the number YF0000000001, the 400.00 paid on it still counts once, against the
// first document, on both backends and in both ways the embedded procedures reach the settlements.
TEST(ServerEmulationOfNumbers, ASettlementCountsOnceWhereTwoDocumentsShareItsNumber) {
    const auto path = buildFixture();
    runSql(path,
           "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) "
           "VALUES (50, 'YF0000000001', '2026-01-20 10:00:00', '000002', 30000, 30000, '2')");
    // The same expectations hold for both upper bounds; the narrow and the open range are the two
    // ways to the settlements named above.
    for (const std::string& upper : {std::string("000002"), kOpenCode}) {
        SCOPED_TRACE(upper == kOpenCode ? "every supplier" : "a narrow range");
        const auto balances = sameOnBoth(path, units("供应商", "", upper, "202601", "202602"))[1];
        ASSERT_GE(balances.size(), 2u);
        EXPECT_EQ(balances[0][4].decimal(), Decimal(85000, 2)) << "000001 keeps its payment";
        // The 380.00 is the new 300.00 and 80.00 from the fixture. Were the 400.00 payment also
        // taken off this supplier's document, the balance would be -20.00.
        EXPECT_EQ(balances[1][4].decimal(), Decimal(38000, 2)) << "000002 owes its 300.00";
    }
}

// By class, suppliers without a class (000005) or with one the class table lacks (000006) are one
// unit of their own, 未分类 with the code "", first in code order; 二级 (000004) sorts below 临时
// and is in the open range.
TEST(ServerEmulationOfClasses, EverySupplierCountsOnceUnclassifiedOnesTogether) {
    const auto path = buildFixture();
    // Amounts are stored in hundredths, so these are 10.00 and 20.00, one in each month of the
    // range; together they make the 30.00 expected below.
    runSql(path,
           "INSERT INTO sysc12 VALUES ('000005', 'A', ''), ('000006', 'B', 'ZZ');"
           "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) VALUES "
           "(60, 'YF60', '2026-01-02 00:00:00', '000005', 1000, 1000, '2'),"
           "(61, 'YF61', '2026-02-02 00:00:00', '000006', 2000, 2000, '2')");
    // With both bounds empty the range holds the code "" alone, so exactly one row may come back;
    // the open range must put that same row first.
    for (const std::string& upper : {std::string(), kOpenCode}) {
        SCOPED_TRACE(upper.empty() ? "the unclassified unit alone" : "every class");
        const auto balances = sameOnBoth(path, units("供应商分类", "", upper, "202601", "202602"))[1];
        ASSERT_EQ(balances.size(), upper.empty() ? 1u : 5u);
        EXPECT_EQ(balances[0][0].text(), "");
        EXPECT_EQ(utf8(balances[0][1].text()), "未分类");
        EXPECT_EQ(balances[0][4].decimal(), Decimal(3000, 2));
        if (!upper.empty()) {
            EXPECT_EQ(utf8(balances[1][0].text()), "二级");
        }
    }
}

// The stored forms here keep whole seconds; a server's datetime keeps 1/300 s, and a document
// stamped in the last second of the range's last day still belongs to it.
TEST(ServerEmulationOfDays, TheLastInstantOfTheLastDayCounts) {
    const auto path = tempDir() / "instants.sqlite";
    GbkText err;
    auto w = SqliteWriter::create(path.string(), err);
    ASSERT_TRUE(w) << utf8(err);
    // A datetime's ticks of 1/300 s make .997 the last instant it can hold in a day. The second
    // document falls on the very next midnight, so the two sit on either side of the boundary.
    for (auto [id, stamp] : {std::pair{1, "2026-01-31 23:59:59.997"}, {2, "2026-02-01 00:00:00"}}) {
        ASSERT_TRUE(
            w->exec("INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) "
                    "VALUES (:id, :h, :r, '000001', 100, 100, '2')",
                    {{"id", id}, {"h", "YF" + std::to_string(id)}, {"r", std::string(stamp)}}))
            << utf8(w->error());
    }
    // The writer is closed before the emulation opens the same database.
    w.reset();
    TsqlEmulation emulation(tsqlScript("03_procedures.sql"));
    ASSERT_EQ(emulation.open(path.string()), "");
    // The range is the single day 31 January. Ending it at that day's midnight or at 23:59:59
    // would lose document 1, and including the next midnight would let document 2 in.
    const Params args = documents("", kOpenCode, Decimal(), Decimal::fromInt(-1), Decimal(),
                                  Decimal::fromInt(-1), "2026/01/31", "2026/01/31");
    // A copy, so the shared list keeps its own type for this column. Reading it as text keeps the
    // thousandths that the last check compares.
    std::vector<VT> types(k401Types);
    types[2] = VT::Text;  // the stamp as stored
    std::vector<std::vector<Value>> got;
    ASSERT_EQ(emulation.call("pr_acr401_01", args, types, got), "");
    // One row means document 2 stayed out; the stamp below shows that the one kept is document 1.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][2].text(), "2026-01-31 23:59:59.997");
}

}  // namespace
}  // namespace acp::test
