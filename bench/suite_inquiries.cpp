// Each inquiry from OK in its query-range dialog to the grid ready (retrieval, aggregates, the first
// screen formatted through the grid model) against the bare SQLite C API stepping the same procedure's
// SQL (or SELECT) with the same arguments and reading every column: goal at most 1.3x, for the document
// list at most 0.6x (the embedded backend joins it in memory). Then the growth of each inquiry's time
// from about 100,000 to about 1,000,000 documents against bare SQLite's own growth on the same
// statement: goal at most 1.1x. Every figure is taken per round (both sides in the same round) and
// given as the median and spread over the rounds.
//
// Databases: ACP_BENCH_DB50 (scale 50) and ACP_BENCH_DB5 (scale 5); bench/run builds and sets them.
#include "bench/suite_harness.h"

namespace acp::bench {
namespace {

// Per round: our time and bare SQLite's, CPU seconds.
struct Measured {
    Samples ours, bare;
    long rows = 0, bareRows = 0;
};

// One database: the call the window makes (found by a warm-up run, which also brings the file's
// pages into the cache) and the timings of the rounds.
struct Side {
    std::string path;
    const Inquiry& q;
    std::string procedure, select;  // the window's procedure call or its SELECT
    Params params;
    std::unique_ptr<BareSqlite> bare;
    Measured m;

    Side(std::string p, const Inquiry& inquiry) : path(std::move(p)), q(inquiry) {
        InquiryTiming first;
        {
            Run run(path);
            openInquiry(run, q, first);
        }
        procedure = first.procedure;
        select = first.select;
        params = first.params;
        bare = std::make_unique<BareSqlite>(path, first.settings);
        stepBare();
    }
    BareSqlite::Pass stepBare() const {
        return procedure.empty() ? bare->select(select, params) : bare->call(procedure, params);
    }
    void round() {
        {
            Run run(path);
            InquiryTiming t;
            openInquiry(run, q, t);
            m.ours.add(t.time.cpu);
            m.rows = t.rows;
        }  // the rows are freed outside the clock
        const BareSqlite::Pass p = stepBare();
        m.bare.add(p.time.cpu);
        m.bareRows = p.rows;
    }
};

// Both databases in the same rounds, taking turns, so that a machine whose speed drifts over the
// minutes of a run affects both sides of the growth figure alike.
std::pair<Measured, Measured> measure(const std::string& large, const std::string& small, const Inquiry& q) {
    Side l(large, q), s(small, q);
    for (int r = 0; r < rounds(); ++r) {
        l.round();
        s.round();
    }
    return {l.m, s.m};
}

}  // namespace
}  // namespace acp::bench

// Arguments: the inquiries to run (w_acp401 w_acp402 w_acp403 w_acp404 w_acp406), all when none is named.
int main(int argc, char** argv) {
    using namespace acp::bench;
    const std::string db50 = dbPath("ACP_BENCH_DB50"), db5 = dbPath("ACP_BENCH_DB5");
    const std::pair<const char*, Inquiry> inquiries[] = {{"w_acp401", payablesAll()},
                                                         {"w_acp402", ledgerAll()},
                                                         {"w_acp403", balanceAll()},
                                                         {"w_acp404", agingAll()},
                                                         {"w_acp406", reconciliationAll()}};
    for (const auto& [name, q] : inquiries) {
        if (argc > 1 && std::find(argv + 1, argv + argc, std::string(name)) == argv + argc) continue;
        const auto [large, small] = measure(db50, db5, q);
        if (large.rows != large.bareRows)
            fail(std::string(name) + ": " + std::to_string(large.rows) + " rows in the grid, " +
                 std::to_string(large.bareRows) + " from SQLite");
        const Samples ratio = ratios(large.ours, large.bare);
        const double goal = std::string(name) == "w_acp401" ? 0.6 : 1.3;
        result(std::string(name) + " OK->grid / bare SQLite (1M documents)", ratio, goal,
               std::to_string(large.rows) + " rows: OK->grid " + large.ours.text() + " s, bare SQLite " +
                   large.bare.text() + " s");
        const Samples ours = ratios(large.ours, small.ours), bare = ratios(large.bare, small.bare);
        result(std::string(name) + " growth 100k -> 1M / bare SQLite's", ratios(ours, bare), 1.1,
               std::to_string(small.rows) + " -> " + std::to_string(large.rows) + " rows: ours " +
                   ours.text() + "x, bare SQLite " + bare.text() + "x");
    }
    return 0;
}
