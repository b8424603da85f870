// The reconciliation formed in memory against the view's SQL stepped as written, on the demo data, at
// scale 5 and on the random books of the cross-checks (duplicate numbers, settlements of no document,
// codes that are no supplier, vouchers posted otherwise than carried, a voucher no document carries):
// the same rows in the same order, or the same failure; and books the plan could read otherwise than
// the SQL are left to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/db/planned_selects.h"
#include "host/db/reconciliation_totals.h"
#include "host/runtime/calendar.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/compiled_view.h"
#include "module/dataviews/dataviews.h"
#include "module/frame/unit_criteria.h"
#include "tests/db/plan_check.h"
#include "tests/module/cross_check.h"

namespace acp::testing_module {
namespace {

using namespace acp::test;

const CompiledView& reconciliationView() {
    static const Catalog* catalog = [] {
        auto* c = new Catalog;
        EXPECT_EQ(addModuleViews(*c), "");
        return c;
    }();
    const auto v = catalog->find("d_acp406_01");
    if (!v) std::abort();
    return *v;
}

// The reconciliation's arguments as the window binds them: the supplier codes, the day after the
// as-of date ("" for no end) and the control accounts' pattern.
Params reconciliationArgs(const std::string& dm1, const std::string& dm2, const std::string& dayAfter,
                          Value accounts = Value(std::string("2121%"))) {
    Value end;
    if (!dayAfter.empty()) {
        const auto d = DateTime::parse(dayAfter);
        if (!d) std::abort();
        end = *d;
    }
    return {{"as_dm1", dm1}, {"as_dm2", dm2}, {"as_rq", end}, {"as_km", std::move(accounts)}};
}

PlannedSelect reconcile(Transaction& t, const Params& args) {
    const CompiledView& v = reconciliationView();
    return runPlannedSelect(t, db::reconciliationInMemory, v.def.retrieval, db::kReconciliationTag,
                            " FROM gl_pzmx", args, v.columnTypes);
}

// The kinds of item among the rows, each once, in order.
std::string kinds(const std::vector<std::vector<Value>>& rows) {
    std::string out;
    for (const auto& r : rows)
        if (r[0].isText() && out.find(r[0].text()) == std::string::npos) out += r[0].text();
    return out;
}

TEST(ReconciliationTotals, TheDemoDataIsReconciledInMemoryAsTheSqlReconcilesIt) {
    struct Case {
        int scale;
        std::string dm1, dm2, dayAfter;
        const char* accounts;
    };
    const std::string open = supplierUpperBound();
    const std::vector<Case> cases{
        {1, "", open, "2027-01-01", "2121%"},
        {1, "", open, "2025-07-01", "212101%"},  // mid-year; the other payable accounts are none
        {1, "", open, "", "2121%"},              // no end: the whole ledger
        {1, "000010", "000040", "2026-04-01", "2121\\_%"},
        {5, "", open, "2026-07-01", "2121%"},
        {5, "", open, "2027-01-01", "21210_"},
    };
    for (const auto& c : cases) {
        auto t = openFixture(demoDatabase(c.scale));
        ASSERT_TRUE(t);
        const PlannedSelect r =
            reconcile(*t, reconciliationArgs(c.dm1, c.dm2, c.dayAfter, std::string(c.accounts)));
        const std::string what =
            "scale " + std::to_string(c.scale) + " before " + c.dayAfter + " on " + c.accounts;
        EXPECT_TRUE(r.summed) << what;
        EXPECT_TRUE(r.plannedStatus.ok()) << what << ": " << utf8(r.plannedStatus.text);
        EXPECT_GE(r.planned.size(), 3u) << what;
        expectSame(r, what);
    }
}

TEST(ReconciliationTotalsOnRandomBooks, ThePlanGivesTheRowsOfTheSql) {
    std::string seen;  // the kinds of item the books gave between them
    for (const std::uint64_t seed : crossCheckSeeds()) {
        Books books(seed);
        auto t = openFixture(books.path);
        ASSERT_TRUE(t);
        const Criteria& c = books.criteria;
        const std::string open = supplierUpperBound();
        const auto next = DateTime::parse(c.asOf);
        ASSERT_TRUE(next);
        const std::string dayAfter = addDays(*next, 1).iso();
        for (const std::string& end : {dayAfter, std::string()})
            for (const char* accounts : {"2121%", "212101"}) {
                const std::string what =
                    "seed " + std::to_string(seed) + " before " + end + " on " + accounts;
                const PlannedSelect r =
                    reconcile(*t, reconciliationArgs("", open, end, std::string(accounts)));
                EXPECT_TRUE(r.summed) << what;
                expectSame(r, what);
                for (const char k : kinds(r.planned))
                    if (seen.find(k) == std::string::npos) seen += k;
            }
        if (!c.codeFrom.empty() || !c.codeTo.empty()) {
            const PlannedSelect r =
                reconcile(*t, reconciliationArgs(c.codeFrom, c.codeTo.empty() ? open : c.codeTo, dayAfter));
            EXPECT_TRUE(r.summed);
            expectSame(r, "seed " + std::to_string(seed) + " a supplier range");
        }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, "01234567" + std::string(seen.find('9') != std::string::npos ? "9" : ""))
        << "the books hold every kind of item";
}

// Books the plan could read otherwise than the SQL are left to it: an amount stored as a text (the
// SQL refuses it), amounts whose sum passes 64 bits, a voucher id beyond the table by id, a pattern
// that is null (every LIKE null), a ledger mapped otherwise than to the voucher tables. A document out of the
// range is read by the SQL only for its number, so its unreadable amount stops neither; nor does a code
// stored as a blob, which the range's condition (the SQL's own) leaves out.
TEST(ReconciliationTotals, BooksThePlanCouldReadOtherwiseAreLeftToTheSql) {
    struct Case {
        const char* change;
        bool nullPattern, fails, formed;
    };
    const std::vector<Case> cases{
        {"UPDATE acpb11c SET nje = 'n/a' WHERE id = (SELECT min(id) FROM acpb11c WHERE csfbs = '2')", false,
         true, false},
        {"UPDATE acpb11c SET nje = 9000000000000000000 WHERE csfbs = '2'", false, true, false},
        {"UPDATE acpb02 SET ndfje = 'n/a' WHERE csfbs = '2'", false, true, false},
        {"UPDATE gl_pzmx SET njfje = 'n/a'", false, true, false},
        {"UPDATE acpb11c SET cdwdm = CAST(cdwdm AS BLOB) WHERE id = (SELECT min(id) FROM acpb11c WHERE csfbs "
         "= '2')",
         false, false, true},
        {"UPDATE gl_pz SET npzid = npzid + 1000000000000 WHERE npzid = (SELECT max(npzid) FROM gl_pz); "
         "UPDATE gl_pzmx SET npzid = npzid + 1000000000000 WHERE npzid = (SELECT max(npzid) FROM gl_pzmx)",
         false, false, false},
        {"SELECT 1", true, false, false},
        {"DROP VIEW v_acp_gl_lines; CREATE VIEW v_acp_gl_lines AS SELECT m.npzid, p.dpzrq, m.ckmdm, m.njfje, "
         "m.ndfje FROM gl_pzmx m JOIN gl_pz p ON p.npzid = m.npzid WHERE m.nxh > 1",
         false, false, false},
        {"UPDATE acpb11c SET nje = 'n/a', cdwdm = '~' WHERE id = (SELECT min(id) FROM acpb11c WHERE csfbs = "
         "'2')",
         false, false, true},
    };
    for (const auto& c : cases) {
        Books books(crossCheckSeeds().front());
        runSql(books.path, c.change);
        auto t = openFixture(books.path);
        ASSERT_TRUE(t);
        const PlannedSelect r = reconcile(
            *t, reconciliationArgs("", "}", "", c.nullPattern ? Value() : Value(std::string("2121%"))));
        EXPECT_EQ(r.summed, c.formed) << c.change;
        EXPECT_EQ(r.steppedStatus.ok(), !c.fails) << c.change << ": " << utf8(r.steppedStatus.text);
        expectSame(r, c.change);
    }
}

}  // namespace
}  // namespace acp::testing_module
