// The ledger and the balance report summed in memory against the procedures' SQL on the random books
// of the cross-checks (duplicate numbers, settlements of no document, suppliers without a class,
// amounts past what a double holds): the same rows in the same order.
#include <gtest/gtest.h>

#include "tests/db/plan_check.h"
#include "tests/module/cross_check.h"

namespace acp::testing_module {
namespace {

TEST(UnitTotalsOnRandomBooks, PlansGiveTheRowsOfTheSql) {
    using namespace acp::test;
    for (const std::uint64_t seed : crossCheckSeeds()) {
        Books books(seed);
        auto t = openFixture(books.path);
        ASSERT_TRUE(t);
        const Criteria& c = books.criteria;
        for (const std::string& kind : {kSupplier, kClass}) {
            const Params args = unitArgs(kind, c.fromMonth, c.toMonth);
            const std::string what = "seed " + std::to_string(seed) + " " + utf8(kind);
            for (const auto& [procedure, given] :
                 {std::pair{"pr_acr402_01", args}, {"pr_acr403_01", balanceOpen(args)}}) {
                const Both b = runBoth(*t, procedure, given);
                EXPECT_TRUE(b.summed) << what << " " << procedure;
                EXPECT_FALSE(b.planned.empty()) << what << " " << procedure;
                expectSame(b, what + " " + procedure);
            }
        }
    }
}

}  // namespace
}  // namespace acp::testing_module
