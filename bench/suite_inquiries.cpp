// Each inquiry from OK in its query-range dialog to the grid ready (retrieval, aggregates, the first
// screen formatted through the grid model) against the best known way to the same rows: plain
// C-style code on the SQLite C API under the backend's own connection settings (bench/bare_*.h),
// none of the product's code or SQL. Both sides' rows are compared every round, by count and an
// order-independent checksum of their cells; a difference ends the program with status 1. Goal: at
// most 1.2x. Then the growth of each inquiry's time from about 100,000 to about 1,000,000
// documents, and for the inquiries where a run can afford it on to about 5,000,000, against the
// best way's own growth: goal at most 1.1x. Stepping the procedure's own SQL (or the view's SELECT)
// is kept as an informational figure at 1M with the loose goal it had. Every figure is taken per
// round (both sides in the same round, from the same warm cache, the first of them alternating) and
// given as the median and spread over the rounds.
//
// Databases: ACP_BENCH_DB5, ACP_BENCH_DB50 and ACP_BENCH_DB250 (scales 5, 50, 250); bench/run
// builds and sets them.
#include "bench/bare_document_list.h"
#include "bench/bare_reconciliation.h"
#include "bench/bare_unit_reports.h"
#include "bench/suite_harness.h"

namespace acp::bench {
namespace {

// The bare side of one inquiry: its rows from a connection and the window's bound arguments.
struct BestWay {
    Span time;
    RowSum rows;
};
using Plan = std::function<BestWay(sqlite3*, const Params&)>;

// Times building the rows in memory; their checksum and freeing them fall outside the clock.
template <class Rows>
Plan timed(Rows (*make)(sqlite3*, const Params&)) {
    return [make](sqlite3* db, const Params& bound) {
        const Stamp start = Stamp::now();
        const Rows rows = make(db, bound);
        const Span time = Span::between(start, Stamp::now());
        return BestWay{time, rows.checksum()};
    };
}

struct Subject {
    const char* name;
    Inquiry inquiry;
    Plan best;
    bool to5M;                      // the growth to 5M documents is measured
    std::vector<std::string> skip;  // columns the window sets from others, left out of the checksum
};

// Per round: our time, the best way's and (where asked) that of stepping the procedure's SQL.
struct Measured {
    Samples ours, best, stepped;
    long rows = 0;
};

// One database: the call the window makes (found by a warm-up run) and the timings of the rounds.
struct Side {
    std::string path;
    const Subject& s;
    bool stepSql;
    std::string procedure, select;  // the window's procedure call or its SELECT
    Params params, bound;
    std::unique_ptr<BareSqlite> bare;
    Measured m;

    Side(std::string p, const Subject& subject, bool stepTheSql)
        : path(std::move(p)), s(subject), stepSql(stepTheSql) {
        InquiryTiming first;
        {
            Run run(path);
            openInquiry(run, s.inquiry, first);
        }
        procedure = first.procedure;
        select = first.select;
        params = first.params;
        bound = procedure.empty() ? params : BareSqlite::boundArguments(procedure, params);
        bare = std::make_unique<BareSqlite>(path, first.settings);
    }
    // Both sides start from the same cache state: the file is read through first (another
    // database's round may have evicted it), and which side runs first alternates by round, so
    // neither figure depends on the order.
    void round(bool oursFirst) {
        readThrough(path);
        RowSum ours;
        const auto runOurs = [&] {  // the window and its rows are freed outside the clock
            Run run(path);
            InquiryTiming t;
            Window& w = openInquiry(run, s.inquiry, t);
            m.ours.add(t.time.cpu);
            ours = checksum(dataView(w, "dw_1"), s.skip);
        };
        BestWay best;
        const auto runBest = [&] {
            const db::Connection db = bare->open();
            best = s.best(db.get(), bound);
            m.best.add(best.time.cpu);
        };
        if (oursFirst) {
            runOurs();
            runBest();
        } else {
            runBest();
            runOurs();
        }
        if (!(best.rows == ours))
            fail(std::string(s.name) + " on " + path + ": the window shows " + ours.text() +
                 ", the best way gives " + best.rows.text());
        m.rows = ours.rows;
        if (stepSql)
            m.stepped.add(
                (procedure.empty() ? bare->select(select, params) : bare->call(procedure, params)).time.cpu);
    }
};

std::string seconds(const Samples& s) {
    return s.text() + " s";
}

void growth(const Subject& s, const char* span, const Measured& large, const Measured& small) {
    const Samples ours = ratios(large.ours, small.ours), best = ratios(large.best, small.best);
    result(std::string(s.name) + " growth " + span + " / the best way's", ratios(ours, best), 1.1,
           std::to_string(small.rows) + " -> " + std::to_string(large.rows) + " rows: ours " + ours.text() +
               "x, the best way " + best.text() + "x");
}

// Every database in the same rounds, taking turns, so that a machine whose speed drifts over the
// minutes of a run affects every side of the growth figures alike.
void measure(const Subject& s) {
    std::vector<Side> sides;
    sides.emplace_back(dbPath("ACP_BENCH_DB5"), s, false);
    sides.emplace_back(dbPath("ACP_BENCH_DB50"), s, true);
    if (s.to5M) sides.emplace_back(dbPath("ACP_BENCH_DB250"), s, false);
    for (int r = 0; r < rounds(); ++r)
        for (Side& side : sides) side.round(r % 2 == 0);
    const Measured &small = sides[0].m, &large = sides[1].m;
    result(std::string(s.name) + " OK->grid / the best way (1M documents)", ratios(large.ours, large.best),
           1.2,
           std::to_string(large.rows) + " rows: OK->grid " + seconds(large.ours) + ", the best way " +
               seconds(large.best));
    result(std::string(s.name) + " OK->grid / its own SQL stepped (1M, informational)",
           ratios(large.ours, large.stepped), 1.3,
           "OK->grid " + seconds(large.ours) + ", the SQL stepped " + seconds(large.stepped));
    growth(s, "100k -> 1M", large, small);
    if (s.to5M) {
        const Measured& huge = sides[2].m;
        result(std::string(s.name) + " OK->grid / the best way (5M documents)", ratios(huge.ours, huge.best),
               1.2,
               std::to_string(huge.rows) + " rows: OK->grid " + seconds(huge.ours) + ", the best way " +
                   seconds(huge.best));
        growth(s, "1M -> 5M", huge, large);
    }
}

}  // namespace
}  // namespace acp::bench

// Arguments: the inquiries to run (w_acp401 w_acp402 w_acp403 w_acp404 w_acp406), all when none is named.
int main(int argc, char** argv) {
    using namespace acp::bench;
    // The reconciliation joins the general ledger besides the documents and takes ten seconds a
    // side at 1M: its growth stops there.
    const Subject subjects[] = {
        {"w_acp401", payablesAll(), timed(bare::documentList), true, {}},
        {"w_acp402", ledgerAll(), timed(bare::ledger), true, {}},
        {"w_acp403", balanceAll(), timed(bare::balance), true, {}},
        {"w_acp404", agingAll(), timed(bare::aging), true, {}},
        {"w_acp406", reconciliationAll(), timed(bare::reconciliation), false, {"cgzmc"}},
    };
    for (const Subject& s : subjects) {
        if (argc > 1 && std::find(argv + 1, argv + argc, std::string(s.name)) == argv + argc) continue;
        measure(s);
    }
    return 0;
}
