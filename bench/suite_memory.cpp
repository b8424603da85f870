// Peak memory of the document list with every range open (about 900,000 payable documents of the
// scale-50 database) from OK to the grid ready, against the raw size of its values: the sum of the
// values' own bytes, text lengths and 8 per number, decimal and date, nulls nothing. Goal at most 2x.
//
// Two measures: the heap (every live C++ allocation, counted by replaced operators new and delete,
// plus SQLite's own allocator's high-water mark) and the anonymous resident set sampled every
// millisecond (the database file's memory-mapped pages are file-backed and do not count).
//
// Database: ACP_BENCH_DB50; bench/run builds and sets it.
#include "bench/heap_peak.h"
#include "bench/resident.h"
#include "bench/suite_harness.h"
int main() {
    using namespace acp::bench;
    const std::string db50 = dbPath("ACP_BENCH_DB50");
    const Inquiry q = payablesAll();
    InquiryTiming first;
    {
        Run run(db50);
        openInquiry(run, q, first);
    }
    long long raw = 0;
    long rawRows = 0;
    {
        const BareSqlite bare(db50, first.settings);
        const BareSqlite::Pass p = bare.call(first.procedure, first.params);
        raw = p.rawBytes;
        rawRows = p.rows;
    }
    malloc_trim(0);

    Run run(db50);
    InquiryTiming t;
    const long long before = g_live.load();
    g_peak = before;
    const long long sqliteBefore = sqlite3_memory_used();
    sqlite3_memory_highwater(1);
    long long rss = 0;
    {
        RssSampler sampler;
        openInquiry(run, q, t);
        rss = sampler.stop();
    }
    const long long heap = (g_peak.load() - before) + (sqlite3_memory_highwater(0) - sqliteBefore);
    const long long kept = g_live.load() - before;
    if (t.rows != rawRows) fail("rows differ: " + std::to_string(t.rows) + " / " + std::to_string(rawRows));

    char details[240];
    std::snprintf(details, sizeof details,
                  "%ld rows, raw %.1f MB (%.1f B/row), heap peak %.1f MB (%.1f B/row), kept %.1f MB", t.rows,
                  raw / 1e6, static_cast<double>(raw) / t.rows, heap / 1e6,
                  static_cast<double>(heap) / t.rows, kept / 1e6);
    result("document list heap peak / raw values (1M documents)", {{static_cast<double>(heap) / raw}}, 2,
           details);
    std::snprintf(details, sizeof details, "anonymous resident growth %.1f MB (%.1f B/row)", rss / 1e6,
                  static_cast<double>(rss) / t.rows);
    result("document list resident peak / raw values (1M documents)", {{static_cast<double>(rss) / raw}}, 2,
           details);
    return 0;
}
