// pr_acr401_01 over the scale-50 demo database (about a million documents) with every range open:
// our call path (Transaction::call, every column read through Cursor::get) against the bare SQLite
// C API stepping the same SQL with the same bindings and reading every column. Prints the ratio
// (goal <= 1.2) and the query plan of a narrow supplier range.
//
// Usage: bench_db_bench [DATABASE]  (default $ACP_BENCH_DB or /tmp/acp_bench_demo50.sqlite; built
// once when missing).
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "host/db/procedures.h"
#include "host/db/sqlite.h"
#include "host/db/sqlite_util.h"
#include "host/runtime/text.h"

namespace {

using acp::Params;
using acp::Value;
using acp::ValueType;
using VT = ValueType;

const std::vector<VT> kTypes{VT::Long, VT::Text,    VT::DateTime, VT::Text, VT::Text,
                             VT::Text, VT::Decimal, VT::Decimal,  VT::Text, VT::Long,
                             VT::Text, VT::Text,    VT::Text,     VT::Long, VT::Text,
                             VT::Text, VT::Text,    VT::DateTime, VT::Text, VT::Long};

Params openArgs(const std::string& khdm1, const std::string& khdm2) {
    return {{"as_khdm1", khdm1},
            {"as_khdm2", khdm2},
            {"as_djdm1", ""},
            {"as_djdm2", acp::repeat("\xFE\xA0", 13)},
            {"as_djje1", 0.0},
            {"as_djje2", -1.0},
            {"as_djye1", 0.0},
            {"as_djye2", -1.0},
            {"as_djrq1", "1900/01/01"},
            {"as_djrq2", "2079/06/06"},
            {"as_zdr", "%"},
            {"as_yzd", 0},
            {"as_sfbs", "2"}};
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// CPU time of this process: steadier than wall time on a machine busy with other work.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Our path: rows and checksum.
std::pair<long, long long> ours(acp::Transaction& t, const Params& args) {
    auto c = t.call("pr_acr401_01", args, kTypes);
    if (!c) {
        std::fprintf(stderr, "call failed: %s\n", acp::utf8(t.status().text).c_str());
        std::exit(1);
    }
    long rows = 0;
    long long sum = 0;
    while (c->next()) {
        ++rows;
        for (int i = 0; i < c->columnCount(); ++i) {
            Value v = c->get(i);
            if (v.isText())
                sum += static_cast<long long>(v.text().size());
            else if (v.isDecimal())
                sum += v.decimal().units();
            else if (v.isLong())
                sum += v.integer();
            else if (v.isDateTime())
                sum += v.dateTime().day;
        }
    }
    return {rows, sum};
}

// The bare C API on the same SQL and the same converted bindings.
std::pair<long, long long> bare(sqlite3* db, const std::string& sql, const Params& bound) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    for (const auto& p : bound) {
        const int i = sqlite3_bind_parameter_index(stmt, (":" + p.name).c_str());
        if (i == 0) continue;
        if (p.value.isText())
            sqlite3_bind_text(stmt, i, p.value.text().data(), static_cast<int>(p.value.text().size()),
                              SQLITE_STATIC);
        else if (p.value.isDecimal())
            sqlite3_bind_int64(stmt, i, p.value.decimal().rescaled(2).units());
        else if (p.value.isLong())
            sqlite3_bind_int64(stmt, i, p.value.integer());
    }
    long rows = 0;
    long long sum = 0;
    const int n = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    sum += sqlite3_column_int64(stmt, i);
                    break;
                case SQLITE_TEXT:
                    sqlite3_column_text(stmt, i);
                    sum += sqlite3_column_bytes(stmt, i);
                    break;
                default:
                    break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return {rows, sum};
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1]
                                : (std::getenv("ACP_BENCH_DB") ? std::getenv("ACP_BENCH_DB")
                                                               : "/tmp/acp_bench_demo50.sqlite");
    if (!std::filesystem::exists(path)) {
        std::printf("building the scale-50 demo database at %s ...\n", path.c_str());
        auto start = std::chrono::steady_clock::now();
        std::string err;
        if (!acp::writeDemoDatabase(path, 50, err)) {
            std::fprintf(stderr, "%s\n", acp::utf8(err).c_str());
            return 1;
        }
        std::printf("built in %.1f s\n", seconds(start));
    }
    std::string err;
    auto t = acp::openSqliteReadOnly(path, err);
    if (!t) {
        std::fprintf(stderr, "%s\n", acp::utf8(err).c_str());
        return 1;
    }
    const acp::db::Procedure* proc = acp::db::findProcedure("pr_acr401_01");
    const Params args = openArgs("", acp::repeat("\xFE\xA0", 14));
    Params bound;
    acp::db::prepareArguments(*proc, args, bound);

    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                    nullptr);        // as the backend
    acp::db::registerFunctions(db);  // the same like() the procedure's SQL calls
    // The same connection settings as the backend's, so only the call path differs.
    sqlite3_exec(db, "PRAGMA query_only=1; PRAGMA mmap_size=0; PRAGMA cache_size=-32768", nullptr, nullptr,
                 nullptr);

    double bestOurs = 1e9, bestBare = 1e9, cpuOurs = 1e9, cpuBare = 1e9;
    std::pair<long, long long> a, b;
    for (int round = 0; round < 5; ++round) {
        // Alternate which path runs first, so neither always finds the other's pages in the cache.
        for (int which = 0; which < 2; ++which) {
            if ((which == 0) == (round % 2 == 0)) {
                auto s1 = std::chrono::steady_clock::now();
                double c1 = cpuSeconds();
                b = bare(db, proc->sqlFor(bound), bound);
                cpuBare = std::min(cpuBare, cpuSeconds() - c1);
                bestBare = std::min(bestBare, seconds(s1));
            } else {
                auto s2 = std::chrono::steady_clock::now();
                double c2 = cpuSeconds();
                a = ours(*t, args);
                cpuOurs = std::min(cpuOurs, cpuSeconds() - c2);
                bestOurs = std::min(bestOurs, seconds(s2));
            }
        }
    }
    std::printf("pr_acr401_01, open ranges: %ld rows (bare %ld), best of 5\n", a.first, b.first);
    std::printf("  bare SQLite C API : %.3f s wall, %.3f s cpu\n", bestBare, cpuBare);
    std::printf("  Transaction::call : %.3f s wall, %.3f s cpu\n", bestOurs, cpuOurs);
    std::printf("  ratio             : %.3f wall, %.3f cpu (goal <= 1.2)\n", bestOurs / bestBare,
                cpuOurs / cpuBare);

    // Narrow supplier range: the plan that the planner keeps for these bindings.
    sqlite3_stmt* plan = nullptr;
    Params narrow;
    acp::db::prepareArguments(*proc, openArgs("000100", "000105"), narrow);
    sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + proc->sqlFor(narrow)).c_str(), -1, &plan, nullptr);
    acp::db::bindNamed(plan, narrow);
    std::printf("EXPLAIN QUERY PLAN, suppliers 000100..000105:\n");
    while (sqlite3_step(plan) == SQLITE_ROW)
        std::printf("  %s\n", reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
    auto s3 = std::chrono::steady_clock::now();
    auto few = ours(*t, openArgs("000100", "000105"));
    std::printf("  narrow range: %ld rows in %.4f s\n", few.first, seconds(s3));
    sqlite3_close(db);
    return a.first == b.first && a.first > 0 ? 0 : 1;
}
