// The document list joined in memory against the procedure's SQL stepped as written: the same rows
// in the same order, on the fixture with look-ups that find nothing, on the demo data and at scale 5.
#include <gtest/gtest.h>

#include <map>

#include "host/db/document_list.h"
#include "host/db/procedures.h"
#include "tests/db/fixture.h"
#include "tests/db/plan_check.h"

namespace acp::test {
namespace {

// The documents stepped without joins: the list joined in memory.
bool joinedInMemory(const Recorder& r) {
    for (const auto& s : r.selects)
        if (s.find("FROM acpb11c") != std::string::npos && s.find("JOIN") == std::string::npos) return true;
    return false;
}

// The fixture with documents whose supplier, account, preparer and voucher are nowhere, a negative
// voucher id (never joined) and a voucher whose group and number are null.
std::filesystem::path fixtureWithStrays() {
    const auto path = buildFixture();
    runSql(path, R"sql(
        INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, ckmdm, czdr, npzid, csfbs)
        VALUES (20, 'YF0000000020', '2026-01-03 08:00:00', '999999', '999', 'ZZ99', 555, '2'),
               (21, 'YF0000000021', '2026-01-04 08:00:00', '000001', '212101', '1001', -12, '2'),
               (22, 'YF0000000022', '2026-01-05 08:00:00', '000002', '212101', '1001', 90, '2');
        INSERT INTO gl_pz (npzid, dpzrq, cpzzdm, npzh) VALUES (-12, '2026-01-01 00:00:00', 'x', 1);
        CREATE TABLE gl_pz_old AS SELECT * FROM gl_pz;
    )sql");
    // A voucher without group and number: the columns are NOT NULL in the schema, so it goes in
    // through a table rebuilt without the constraints.
    runSql(path, R"sql(
        DROP TABLE gl_pz;
        CREATE TABLE gl_pz (npzid INTEGER PRIMARY KEY, dpzrq TEXT, cpzzdm TEXT, npzh INTEGER, czdr TEXT);
        INSERT INTO gl_pz SELECT * FROM gl_pz_old;
        INSERT INTO gl_pz (npzid, dpzrq) VALUES (90, '2026-01-05 09:30:15');
        DROP TABLE gl_pz_old;
    )sql");
    return path;
}

std::filesystem::path database(const std::string& which) {
    static const std::filesystem::path strays = fixtureWithStrays();
    return which == "strays" ? strays : demoDatabase(which == "demo" ? 1 : 5);
}

// The rows by get(), each text cell also lent (as the row store takes it) and equal to what get() reads.
std::vector<std::vector<Value>> rowsLendingTexts(std::unique_ptr<Cursor> c, const std::string& what) {
    std::vector<std::vector<Value>> out;
    if (!c) return out;
    while (c->next()) {
        std::vector<Value> r;
        for (int i = 0; i < c->columnCount(); ++i) {
            r.push_back(c->get(i));
            if (k401Types[static_cast<std::size_t>(i)] != ValueType::Text) continue;
            const LentText lent = c->lendText(i);
            const Value asLent = lent.state == LentText::Text ? Value(std::string(lent.bytes)) : Value();
            if (lent.state == LentText::NotLent || asLent != r.back()) {
                ADD_FAILURE() << what << ", row " << out.size() + 1 << ", column " << i + 1 << " lent "
                              << (lent.state == LentText::NotLent ? "nothing" : describe({asLent}))
                              << ", read " << describe({r.back()});
                return out;
            }
        }
        out.push_back(std::move(r));
    }
    return out;
}

// The rows of the call and of the procedure's SQL stepped as written; whether the call joined in memory.
struct Both {
    std::vector<std::vector<Value>> called, stepped;
    bool inMemory = false;
};
Both runBoth(Transaction& t, const Params& args) {
    const db::Procedure* proc = db::findProcedure("pr_acr401_01");
    Params bound;
    EXPECT_EQ(utf8(db::prepareArguments(*proc, args, bound)), "");
    Recorder recorder(t);
    Both b;
    b.called = rowsLendingTexts(proc->plan(recorder, *proc, bound, k401Types), "the plan");
    EXPECT_TRUE(t.status().ok()) << utf8(t.status().text);
    b.inMemory = joinedInMemory(recorder);
    b.stepped = rowsLendingTexts(t.select(proc->sqlFor(bound), bound, k401Types), "the SQL");
    EXPECT_TRUE(t.status().ok()) << utf8(t.status().text);
    EXPECT_EQ(rows(t.call("pr_acr401_01", args, k401Types)).size(), b.called.size()) << "the backend's call";
    return b;
}

TEST(DocumentList, JoinedInMemoryGivesTheRowsOfTheSqlInItsOrder) {
    struct Case {
        const char* database;
        Params changes;
        std::size_t atLeast;  // rows, so an empty list cannot pass
    };
    const std::vector<Case> cases{
        {"strays", {}, 10},
        {"strays", {{"as_yzd", 1}}, 3},
        {"strays", {{"as_sfbs", "1"}}, 2},
        {"demo", {}, 15000},
        {"demo", {{"as_djje1", 100.0}, {"as_djye2", 0.0}}, 100},
        {"demo", {{"as_zdr", "%3"}}, 1500},            // a preparer's pattern: a LIKE per row
        {"demo", {{"as_djrq1", "2026/03/01"}}, 3000},  // dates wide enough for stepping every document
        {"scale5", {}, 80000},
        {"scale5", {{"as_djrq1", "2026/01/01"}, {"as_djrq2", "2026/12/31"}}, 30000},  // the dialog's year
    };
    for (const auto& c : cases) {
        auto t = openFixture(database(c.database));
        ASSERT_TRUE(t);
        const Both b = runBoth(*t, with(open401(), c.changes));
        const std::string what = c.database + (c.changes.empty() ? "" : " " + c.changes[0].name);
        EXPECT_TRUE(b.inMemory) << what;
        EXPECT_GE(b.called.size(), c.atLeast) << what;
        expectSameRows(b.called, b.stepped, what);
    }
}

TEST(DocumentList, StraysGetNullNamesAndVouchers) {
    auto t = openFixture(database("strays"));
    ASSERT_TRUE(t);
    const Both b = runBoth(*t, open401());
    std::map<std::string, std::string> byNumber;
    for (const auto& r : b.called) byNumber[text(r[1])] = describe(r);
    EXPECT_EQ(byNumber["YF0000000020"].substr(byNumber["YF0000000020"].find("|999999|")),
              "|999999||999|0.00|0.00|ZZ99|555|2|||0|null|null|null|null|null|null|");
    EXPECT_NE(byNumber["YF0000000021"].find(
                  "|-12|2|||0|上海华信电子有限公司|应付账款-材料款|王建国|null|null|null|"),
              std::string::npos)
        << byNumber["YF0000000021"];
    EXPECT_NE(byNumber["YF0000000022"].find("|2026-01-05 09:30:15|null|null|"), std::string::npos)
        << byNumber["YF0000000022"];
}

TEST(DocumentList, NarrowRangesKeepTheJoins) {
    auto t = openFixture(database("demo"));
    ASSERT_TRUE(t);
    for (const Params& narrow :
         {Params{{"as_khdm1", "000010"}, {"as_khdm2", "000012"}}, Params{{"as_djdm2", "YF2025"}},
          Params{{"as_djrq1", "2026/03/01"}, {"as_djrq2", "2026/03/31"}}}) {
        const Both b = runBoth(*t, with(open401(), narrow));
        EXPECT_FALSE(b.inMemory) << narrow[0].name;
        EXPECT_FALSE(b.called.empty()) << narrow[0].name;
    }
}

// The first rows' vouchers are looked up by id, the rest come from a sweep over every voucher. Vouchers
// the sweep's table cannot hold stay looked up by id: ids too far apart for a table by id, and a
// voucher whose date is none, which fails the sweep while the SQL reads only the vouchers its
// documents join. Where a document joins that voucher, the list fails as the SQL does, saying the same.
// The many documents of one supplier take the list past its first rows before document 22 comes.
TEST(DocumentList, VouchersTheSweepCannotHoldAreLookedUpOneByOne) {
    const char* kManyDocuments = R"sql(
        WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 1300)
        INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, ckmdm, czdr, npzid, csfbs)
        SELECT i, printf('YF%010d', i), '2026-02-01 08:00:00', '000001', '212101', '1001',
               CASE i % 3 WHEN 0 THEN 12 WHEN 1 THEN 77 ELSE 0 END, '2' FROM n)sql";
    for (const bool many : {false, true}) {
        std::filesystem::path path;
        for (const char* voucher : {"(900000000, '2026-01-05 00:00:00')", "(95, 'no date')"}) {
            const std::string what = std::string(voucher) + (many ? ", past the first rows" : "");
            path = fixtureWithStrays();
            if (many) runSql(path, kManyDocuments);
            runSql(path, ("INSERT INTO gl_pz (npzid, dpzrq) VALUES " + std::string(voucher)).c_str());
            auto t = openFixture(path);
            ASSERT_TRUE(t);
            const Both b = runBoth(*t, open401());
            EXPECT_TRUE(b.inMemory) << what;
            EXPECT_GE(b.called.size(), many ? db::kLookedUpRows + 10 : 10u) << what;
            expectSameRows(b.called, b.stepped, what);
        }
        runSql(path, "UPDATE acpb11c SET npzid = 95 WHERE id = 22");
        auto t = openFixture(path);
        ASSERT_TRUE(t);
        const db::Procedure* proc = db::findProcedure("pr_acr401_01");
        Params bound;
        ASSERT_EQ(utf8(db::prepareArguments(*proc, open401(), bound)), "");
        auto failure = [&](std::unique_ptr<Cursor> c) {
            rows(std::move(c));
            return t->status();
        };
        const DbStatus planned = failure(proc->plan(*t, *proc, bound, k401Types));
        const DbStatus stepped = failure(t->select(proc->sqlFor(bound), bound, k401Types));
        EXPECT_FALSE(stepped.ok());
        EXPECT_EQ(planned.code, stepped.code);
        EXPECT_EQ(utf8(planned.text), utf8(stepped.text)) << many;
    }
}

}  // namespace
}  // namespace acp::test
