// The ledger and the balance report of an open unit range summed in memory against the procedures'
// SQL stepped as written: the same rows in the same order, or the same failure.
#include <gtest/gtest.h>

#include "host/db/procedures.h"
#include "tests/db/fixture.h"
#include "tests/db/plan_check.h"

namespace acp::test {
namespace {

std::filesystem::path database(const std::string& which) {
    static const std::filesystem::path fixture = buildFixture();
    return which == "fixture" ? fixture : demoDatabase(which == "demo" ? 1 : 5);
}

TEST(UnitTotals, OpenRangesAreSummedInMemoryAsTheSqlSumsThem) {
    struct Case {
        const char* database;
        const char* procedure;
        Params args;
        std::size_t atLeast;  // rows, so an empty result cannot pass
    };
    const Params narrowBalances = balanceArgs(unitArgs(kSupplier, "202601", "202606"), cents(0),
                                              Decimal::parse("999999999999.99").value());
    const std::vector<Case> cases{
        {"fixture", "pr_acr402_01", unitArgs(kSupplier, "202601", "202602"), 8},
        {"fixture", "pr_acr402_01", unitArgs(kClass, "202512", "202606"), 8},
        {"fixture", "pr_acr403_01", balanceOpen(unitArgs(kSupplier, "202601", "202602")), 4},
        {"fixture", "pr_acr403_01", balanceOpen(unitArgs(kClass, "202601", "202602")), 3},
        {"demo", "pr_acr402_01", unitArgs(kSupplier, "202601", "202612"), 500},
        {"demo", "pr_acr402_01", unitArgs(kClass, "202503", "202606"), 50},  // ends mid-year, over two years
        {"demo", "pr_acr402_01", unitArgs(kSupplier, "202401", "999912"), 500},  // up to the last month
        {"demo", "pr_acr403_01", balanceOpen(unitArgs(kSupplier, "202601", "202612")), 40},
        {"demo", "pr_acr403_01", balanceOpen(unitArgs(kClass, "202501", "999912")), 3},
        {"demo", "pr_acr403_01", narrowBalances, 1},
        {"demo", "pr_acr403_01",
         balanceArgs(unitArgs(kSupplier, "202601", "202612"), Value(), Decimal::parse("600000.00").value()),
         1},
        {"scale5", "pr_acr402_01", unitArgs(kSupplier, "202601", "202612"), 2000},
        {"scale5", "pr_acr402_01", unitArgs(kClass, "202507", "202606"), 50},
        {"scale5", "pr_acr403_01", balanceOpen(unitArgs(kSupplier, "202604", "202606")), 200},
        {"scale5", "pr_acr403_01", balanceOpen(unitArgs(kClass, "202601", "202612")), 3},
    };
    for (const auto& c : cases) {
        auto t = openFixture(database(c.database));
        ASSERT_TRUE(t);
        const Both b = runBoth(*t, c.procedure, c.args);
        const std::string what = std::string(c.database) + " " + c.procedure + " " +
                                 utf8(c.args[0].value.text()) + " " + c.args[3].value.text() + "-" +
                                 c.args[4].value.text();
        EXPECT_TRUE(b.summed) << what;
        EXPECT_TRUE(b.plannedStatus.ok()) << what << ": " << utf8(b.plannedStatus.text);
        EXPECT_GE(b.planned.size(), c.atLeast) << what;
        expectSame(b, what);
    }
}

TEST(UnitTotals, NarrowUnitRangesKeepTheSql) {
    auto t = openFixture(database("demo"));
    ASSERT_TRUE(t);
    for (const char* procedure : {"pr_acr402_01", "pr_acr403_01"}) {
        Params args = unitArgs(kSupplier, "202601", "202612", "000010", "000012");
        if (std::string(procedure) == "pr_acr403_01") args = balanceOpen(args);
        const Both b = runBoth(*t, procedure, args);
        EXPECT_FALSE(b.summed) << procedure;
        EXPECT_FALSE(b.planned.empty()) << procedure;
        expectSame(b, procedure);
    }
}

// Books the sums in memory could read otherwise than the SQL are left to it: an amount stored as a
// text (the SQL refuses it, as every inquiry refuses an amount that is none), amounts whose sum
// passes 64 bits (the SQL fails with its own message), dates whose month is not two digits in plain bytes
// (the ledger cuts its months from them; the balance report only compares them, byte for byte, so it sums
// them).
TEST(UnitTotals, BooksTheSumsCouldReadOtherwiseAreLeftToTheSql) {
    struct Case {
        const char* change;
        bool fails, ledgerSummed, balanceSummed;
    };
    const std::vector<Case> cases{
        {"UPDATE acpb11c SET nje = 'n/a' WHERE id = 2", true, false, false},
        {"UPDATE acpb11c SET nje = 9000000000000000000 WHERE id IN (2, 3)", true, false, false},
        {"UPDATE acpb11c SET ddjrq = '2026-0 15 10:30:00' WHERE id = 2", false, false, true},
        {"UPDATE acpb02 SET djzrq = '2025年12月5日' WHERE djzrq LIKE '2026-01-05%'", false, false, true},
    };
    for (const auto& c : cases) {
        const auto path = buildFixture();
        runSql(path, c.change);
        auto t = openFixture(path);
        ASSERT_TRUE(t);
        for (const char* procedure : {"pr_acr402_01", "pr_acr403_01"}) {
            const bool ledger = std::string(procedure) == "pr_acr402_01";
            Params args = unitArgs(kSupplier, "202601", "202602");
            if (!ledger) args = balanceOpen(args);
            const Both b = runBoth(*t, procedure, args);
            const std::string what = std::string(c.change) + " " + procedure;
            EXPECT_EQ(b.summed, ledger ? c.ledgerSummed : c.balanceSummed) << what;
            EXPECT_EQ(b.steppedStatus.ok(), !c.fails) << what << ": " << utf8(b.steppedStatus.text);
            if (!c.fails) {
                EXPECT_GE(b.planned.size(), 4u) << what;
            }
            expectSame(b, what);
        }
    }
}

}  // namespace
}  // namespace acp::test
