// The aged payables summed in memory against the view's SQL stepped as written, on the demo data, at
// scale 5 and on the random books of the cross-checks (duplicate numbers, prepayments, settlements of
// no document, suppliers without a class): the same rows in the same order, or the same failure;
// and the documents of each band (the band's drill list) add up to the band.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/db/aged_totals.h"
#include "host/db/planned_selects.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/compiled_view.h"
#include "module/aging/aging_criteria.h"
#include "module/dataviews/dataviews.h"
#include "module/frame/unit_criteria.h"
#include "tests/db/plan_check.h"
#include "tests/module/cross_check.h"

namespace acp::testing_module {
namespace {

using namespace acp::test;

const CompiledView& view(const char* name) {
    static const Catalog* catalog = [] {
        auto* c = new Catalog;
        EXPECT_EQ(addModuleViews(*c), "");
        return c;
    }();
    const auto v = catalog->find(name);
    if (!v) std::abort();
    return *v;
}

// The aging's arguments as the window binds them: the unit codes, and the as-of date's bounds.
Params agingArgs(const std::string& dm1, const std::string& dm2, const DateTime& asOf,
                 const BandEnds& ends = kDefaultBandEnds) {
    Params p{{"as_dm1", dm1}, {"as_dm2", dm2}};
    const auto starts = bandStarts(asOf, ends);
    for (std::size_t i = 0; i < starts.size(); ++i) p.push_back({"as_rq" + std::to_string(i), starts[i]});
    return p;
}

DateTime day(const std::string& iso) {
    const auto d = DateTime::parse(iso);
    if (!d) std::abort();
    return *d;
}

PlannedSelect runAged(Transaction& t, const char* name, const Params& args) {
    const CompiledView& v = view(name);
    const std::string_view tag =
        std::string_view(name) == "d_acp404_02" ? db::kAgedByClassTag : db::kAgedBySupplierTag;
    return runPlannedSelect(t, db::agedInMemory, v.def.retrieval, tag, "FROM acpb11c d WHERE d.csfbs = '2'",
                            args, v.columnTypes);
}

// Hundredths of an amount cell.
std::int64_t cents(const Value& v) {
    return v.isDecimal() ? v.decimal().units() : 0;
}

// Whether any row holds an amount other than zero in a band.
bool anyAged(const std::vector<std::vector<Value>>& rows) {
    for (const auto& r : rows)
        for (std::size_t i = 3; i < r.size(); ++i)
            if (cents(r[i]) != 0) return true;
    return false;
}

TEST(AgedTotals, TheDemoDataIsSummedInMemoryAsTheSqlSumsIt) {
    struct Case {
        int scale;
        const char* view;
        const char* asOf;
        BandEnds ends;
        std::string dm1, dm2;
    };
    const std::string open = supplierUpperBound();
    const std::vector<Case> cases{
        {1, "d_acp404_01", "2026-12-31", kDefaultBandEnds, "", open},
        {1, "d_acp404_01", "2025-06-30", {7, 45, 100, 200, 700}, "", open},  // mid-year, bands of its own
        {1, "d_acp404_01", "9999-12-31", kDefaultBandEnds, "", open},        // no end: everything counts
        {1, "d_acp404_01", "2026-03-31", kDefaultBandEnds, "000010", "000040"},
        {1, "d_acp404_02", "2026-03-31", kDefaultBandEnds, "", open},
        {5, "d_acp404_01", "2026-06-30", {1, 2, 3, 400, 401}, "", open},
        {5, "d_acp404_02", "2026-12-31", kDefaultBandEnds, "", open},
    };
    for (const auto& c : cases) {
        auto t = openFixture(demoDatabase(c.scale));
        ASSERT_TRUE(t);
        const PlannedSelect a = runAged(*t, c.view, agingArgs(c.dm1, c.dm2, day(c.asOf), c.ends));
        const std::string what = "scale " + std::to_string(c.scale) + " " + c.view + " as of " + c.asOf;
        EXPECT_TRUE(a.summed) << what;
        EXPECT_TRUE(a.plannedStatus.ok()) << what << ": " << utf8(a.plannedStatus.text);
        EXPECT_GE(a.planned.size(), 3u) << what;
        EXPECT_TRUE(anyAged(a.planned)) << what;
        expectSame(a, what);
    }
}

// The documents of a band of a unit, as its drill list shows them: their open amounts in it.
std::int64_t bandDocuments(Transaction& t, bool byClass, const std::string& code, const DateTime& asOf,
                           int band) {
    const auto starts = bandStarts(asOf, kDefaultBandEnds);
    const std::string open = supplierUpperBound();
    const bool oneBand = band >= 1;
    const Value from = oneBand && band < kAgeBands ? starts[static_cast<std::size_t>(band)] : Value();
    const Value& to = oneBand ? starts[static_cast<std::size_t>(band - 1)] : starts[0];
    const Params args{{"as_dm1", byClass ? "" : code},
                      {"as_dm2", byClass ? open : code},
                      {"as_lx1", byClass ? code : ""},
                      {"as_lx2", byClass ? code : open},
                      {"as_rq0", starts[0]},
                      {"as_rq1", from},
                      {"as_rq2", to}};
    const CompiledView& v = view("d_acp404_03");
    std::int64_t sum = 0;
    for (const auto& r : rows(t.select(v.def.retrieval, args, v.columnTypes))) sum += cents(r[8]);
    EXPECT_TRUE(t.status().ok()) << utf8(t.status().text);
    return sum;
}

TEST(AgedTotalsOnRandomBooks, PlansGiveTheRowsOfTheSqlAndEachBandItsDocuments) {
    for (const std::uint64_t seed : crossCheckSeeds()) {
        Books books(seed);
        auto t = openFixture(books.path);
        ASSERT_TRUE(t);
        const Criteria& c = books.criteria;
        const std::string open = supplierUpperBound();
        for (const char* name : {"d_acp404_01", "d_acp404_02"}) {
            const bool byClass = std::string(name) == "d_acp404_02";
            for (const std::string& asOf : {c.asOf, std::string("9999-12-31")}) {
                const std::string what = "seed " + std::to_string(seed) + " " + name + " as of " + asOf;
                const PlannedSelect a = runAged(*t, name, agingArgs("", open, day(asOf)));
                EXPECT_TRUE(a.summed) << what;
                EXPECT_FALSE(a.planned.empty()) << what;
                expectSame(a, what);
                if (asOf != c.asOf) continue;
                // The first few units with aged amounts: each band's documents add up to it.
                int checked = 0;
                for (const auto& row : a.planned) {
                    if (checked == 3 || !anyAged({row})) continue;
                    ++checked;
                    for (int band = 0; band <= kAgeBands; ++band)
                        EXPECT_EQ(bandDocuments(*t, byClass, row[0].text(), day(asOf), band),
                                  cents(row[2 + static_cast<std::size_t>(band)]))
                            << what << ", unit " << utf8(row[0].text()) << ", band " << band;
                }
            }
        }
        if (!c.codeFrom.empty() || !c.codeTo.empty()) {
            const std::string to = c.codeTo.empty() ? open : c.codeTo;
            const PlannedSelect a = runAged(*t, "d_acp404_01", agingArgs(c.codeFrom, to, day(c.asOf)));
            expectSame(a, "seed " + std::to_string(seed) + " a supplier range");
        }
    }
}

// Books the sums in memory could read otherwise than the SQL are left to it: an amount stored as a
// text (the SQL refuses it), amounts whose sum passes 64 bits (the SQL fails with its own message), a
// code stored as a blob (the SQL matches no supplier with it). A document after the as-of date counts
// in no band, so its unreadable amount stops neither.
TEST(AgedTotals, BooksTheSumsCouldReadOtherwiseAreLeftToTheSql) {
    struct Case {
        const char* change;
        bool fails, summed;
    };
    const std::vector<Case> cases{
        {"UPDATE acpb11c SET nje = 'n/a' WHERE id = 2", true, false},
        {"UPDATE acpb11c SET nje = 9000000000000000000 WHERE id IN (2, 3)", true, false},
        {"UPDATE acpb02 SET ndfje = 'n/a' WHERE cdjh = 'YF0000000002'", true, false},
        {"UPDATE acpb11c SET cdwdm = CAST(cdwdm AS BLOB) WHERE id = 6", false, false},
        {"UPDATE acpb11c SET nje = 'n/a' WHERE id = 5", false, true},
    };
    for (const auto& c : cases) {
        const auto path = buildFixture();
        runSql(path, c.change);
        auto t = openFixture(path);
        ASSERT_TRUE(t);
        for (const char* name : {"d_acp404_01", "d_acp404_02"}) {
            const PlannedSelect a = runAged(*t, name, agingArgs("", supplierUpperBound(), day("2026-02-28")));
            const std::string what = std::string(c.change) + " " + name;
            EXPECT_EQ(a.summed, c.summed) << what;
            EXPECT_EQ(a.steppedStatus.ok(), !c.fails) << what << ": " << utf8(a.steppedStatus.text);
            if (!c.fails) {
                EXPECT_GE(a.planned.size(), 3u) << what;
            }
            expectSame(a, what);
        }
    }
}

}  // namespace
}  // namespace acp::testing_module
