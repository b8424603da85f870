// The document list from a server. The scripted peer of the backend's tests, on loopback, answers
// w_acp401's retrieval with the rows the embedded backend gives over the scale-50 demo database,
// made once into row tokens and sent in one write, so the figure is the client's. The window's
// own retrieval through the server backend and a bare db-lib loop keeping the same rows as cheaply
// as it can read them in the same round and must agree on the rows, count and checksum.
#include <sybdb.h>
#include <sybfront.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/suite_harness.h"
#include "host/db/result_layouts.h"
#include "host/db/tds_dates.h"
#include "tests/db/tds_peer.h"
#include "tests/scoped_env.h"

namespace acp::bench {
namespace {

using tdstest::Cell;
using tdstest::Column;
using tdstest::Peer;
using tdstest::Reply;
using Wall = std::chrono::steady_clock;

// An order-sensitive digest of the rows, each cell as one canonical form whichever side read it:
// texts by their bytes, integers as they are, amounts in hundredths, date-times in seconds from
// 1900-01-01.
struct Checksum {
    std::uint64_t h = 1469598103934665603ull;
    long rows = 0;
    void add(std::uint64_t v) { h = (h ^ v) * 1099511628211ull; }
    void null() { add(0x6E756C6CABCDull); }
    void text(std::string_view s) {
        add(s.size());
        for (std::size_t at = 0; at < s.size(); at += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, s.data() + at, std::min<std::size_t>(8, s.size() - at));
            add(w);
        }
    }
    void dateTime(long days, long seconds) { add(static_cast<std::uint64_t>(days * 86400 + seconds)); }
    void value(const Value& v) {
        if (v.isNull()) return null();
        if (v.isText()) return text(v.text());
        if (v.isLong()) return add(static_cast<std::uint64_t>(v.integer()));
        if (v.isDecimal()) {
            if (v.decimal().scale() != 2) fail("an amount not in hundredths");
            return add(static_cast<std::uint64_t>(v.decimal().units()));
        }
        if (v.isDateTime()) {
            const DateTime& t = v.dateTime();
            return dateTime(tds::daysFrom1900(t.year, t.month, t.day),
                            (t.hour * 60L + t.minute) * 60L + t.second);
        }
        fail("a cell of an unexpected type");
    }
    bool operator==(const Checksum&) const = default;
};

std::vector<ValueType> listTypes() {
    std::vector<ValueType> types;
    for (const auto& c : db::kAcr401Result) types.push_back(c.type);
    return types;
}

// The procedure's result columns as the server's scripts declare them: texts varchar, amounts
// decimal(18,2), ids int, dates datetime.
std::vector<Column> wireColumns() {
    std::vector<Column> columns;
    for (const auto& c : db::kAcr401Result) {
        const Column::Kind kind = c.type == ValueType::Text       ? Column::VarChar
                                  : c.type == ValueType::Decimal  ? Column::Decimal
                                  : c.type == ValueType::DateTime ? Column::DateTime
                                                                  : Column::Int;
        columns.push_back({kind, std::string(c.name)});
    }
    return columns;
}

Cell wireCell(const Value& v) {
    if (v.isNull()) return std::nullopt;
    if (v.isText()) return v.text();
    if (v.isLong()) return std::to_string(v.integer());
    if (v.isDecimal()) return std::to_string(v.decimal().units());
    const DateTime& t = v.dateTime();
    return std::to_string(tds::daysFrom1900(t.year, t.month, t.day)) + "," +
           std::to_string(((t.hour * 60L + t.minute) * 60L + t.second) * 300L);
}

// The answer to the document list's call, in packets, and what it holds.
struct ListAnswer {
    std::shared_ptr<const std::string> framed;
    Checksum rows;
    std::size_t bytes = 0;
};

// The rows the window retrieves from the embedded backend over `dbPath`, read through the same call
// again and written as the server would send them.
ListAnswer documentListAnswer(const std::string& dbPath) {
    Run run(dbPath);
    InquiryTiming timing;
    openInquiry(run, payablesAll(), timing);
    if (timing.procedure != "pr_acr401_01") fail("w_acp401 called " + timing.procedure);
    auto cursor = run.recorder->call(timing.procedure, timing.params, listTypes());
    if (!cursor) fail("the document list's call failed");
    const std::vector<Column> columns = wireColumns();
    std::string tokens = tdstest::columnsToken(columns);
    ListAnswer answer;
    std::vector<Cell> cells(columns.size());
    while (cursor->next()) {
        ++answer.rows.rows;
        for (int i = 0; i < cursor->columnCount(); ++i) {
            const Value v = cursor->get(i);
            answer.rows.value(v);
            cells[static_cast<std::size_t>(i)] = wireCell(v);
        }
        tokens += tdstest::rowToken(columns, cells);
    }
    if (!run.recorder->status().ok()) fail("the document list's call failed while reading");
    if (answer.rows.rows != timing.rows) fail("the call gave other rows than the window");
    tokens += tdstest::resultEnd(static_cast<std::uint64_t>(answer.rows.rows));
    answer.bytes = tokens.size();
    answer.framed = std::make_shared<const std::string>(Peer::packets(tokens));
    return answer;
}

// When the peer began to send the document list, in the peer's thread.
using Sent = std::shared_ptr<std::atomic<Wall::rep>>;

// The peer's answers: the document list (noting when it goes out), and the period's dates the
// dialog shows.
std::function<Reply(const tdstest::Rpc&)> answers(const ListAnswer& list, const Sent& sent) {
    return [framed = list.framed, sent](const tdstest::Rpc& rpc) {
        const std::string stmt = rpc.params.empty() ? std::string() : rpc.params[0].text();
        if (rpc.procedure == "dbo.pr_acr401_01" || stmt.find("pr_acr401_01") != std::string::npos) {
            sent->store(Wall::now().time_since_epoch().count());
            return Reply{Reply::Framed, {}, 0, framed};
        }
        if (stmt.find("acr_kjqj") != std::string::npos) {
            const bool start = stmt.find("dqsrq") != std::string::npos;
            return Reply{Reply::Answer,
                         tdstest::resultSet({{Column::DateTime, "d"}}, {{start ? "45656,0" : "46385,0"}})};
        }
        // The harness reads the embedded connection's settings, which a server has none of.
        if (stmt.rfind("PRAGMA ", 0) == 0)
            return Reply{Reply::Answer, tdstest::resultSet({{Column::Int, "v"}}, {{"0"}})};
        std::fprintf(stderr, "bench: the peer was asked %s%s\n", rpc.procedure.c_str(), stmt.c_str());
        return Reply{Reply::Answer, tdstest::errorAnswer(50000, "unexpected statement")};
    };
}

struct Side {
    double cpu = 0, wall = 0;  // the window's wall time: from the rows' first byte to the last row's screen
    Checksum rows;
};

// The window's retrieval through the server backend, OK to the first screen formatted, and the wall
// time from the peer's first byte of the rows to the grid's first screen: formatted as soon as the
// list shows a screen of rows while it reads, else once the retrieval is done.
Side throughTheWindow(const std::string& url, const Sent& sent, double& firstScreen) {
    constexpr long kScreen = 40;  // the rows formatFirstScreen formats
    Run run(url);
    std::optional<Wall::time_point> shown;
    run.presenter.onProgress = [&] {
        if (shown) return;
        for (Window* w : run.session->openWindows()) {
            if (w->className() != "w_acp401" || w->isClosed()) continue;
            if (const DataView& list = dataView(*w, "dw_1");
                list.rowCount() >= kScreen && formatFirstScreen(list, kScreen) > 0)
                shown = Wall::now();
        }
    };
    InquiryTiming timing;
    Window& w = openInquiry(run, payablesAll(), timing);
    const Wall::time_point end = Wall::now();
    if (!shown) shown = end;
    if (sent->load() == 0) fail("the window did not ask for the document list");
    const Wall::time_point first{Wall::duration(sent->load())};
    firstScreen = std::chrono::duration<double>(*shown - first).count();
    Side side;
    side.cpu = timing.time.cpu;
    side.wall = std::chrono::duration<double>(end - first).count();
    DataView& list = dataView(w, "dw_1");
    side.rows.rows = list.rowCount();
    for (long r = 1; r <= list.rowCount(); ++r)
        for (const auto& c : db::kAcr401Result) side.rows.value(list.getItem(r, c.name));
    return side;
}

// The bare loop's rows in chunks of 4,096, which growing never moves: a fixed cell per column (a
// text's place in its chunk's arena), a null flag per cell, the texts end to end.
struct BareRows {
    static constexpr std::size_t kChunk = 4096;
    struct Chunk {
        std::unique_ptr<std::int64_t[]> cells;
        std::unique_ptr<std::uint8_t[]> nulls;
        std::string arena;
    };
    std::vector<Chunk> chunks;
    std::vector<int> types;
    std::size_t rows = 0;
    // The chunk of a new row, and the row's first cell in it.
    Chunk& add(std::size_t& first) {
        const std::size_t n = types.size();
        if (rows % kChunk == 0) {
            chunks.push_back({std::make_unique_for_overwrite<std::int64_t[]>(kChunk * n),
                              std::make_unique_for_overwrite<std::uint8_t[]>(kChunk * n),
                              {}});
            chunks.back().arena.reserve(kChunk * 256);
        }
        first = rows++ % kChunk * n;
        return chunks.back();
    }
};

// A decimal's hundredths from db-lib's form (precision, scale, sign, magnitude big-endian), for the
// precisions whose magnitude fits 8 bytes; false otherwise.
bool hundredths(const BYTE* data, std::int64_t& out) {
    const unsigned precision = data[0], scale = data[1];
    if (precision > 18 || scale != 2) return false;
    static constexpr int kBytes[] = {1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8, 9, 9};
    std::uint64_t m = 0;
    for (int i = 1; i < kBytes[precision]; ++i) m = m << 8 | data[2 + i];
    out = data[2] ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
    return true;
}

// Logs in as the backend does (the client character set, the protocol) without its checks.
DBPROCESS* bareLogin(const std::string& host) {
    LOGINREC* login = dblogin();
    DBSETLUSER(login, "acp_user");
    DBSETLPWD(login, tdstest::kPassword);
    DBSETLAPP(login, "bench");
    DBSETLCHARSET(login, "GB18030");
    DBSETLDBNAME(login, "acc");
    dbsetlversion(login, DBVERSION_74);
    DBPROCESS* proc = dbopen(login, host.c_str());
    dbloginfree(login);
    if (!proc) fail("the bare login to " + host + " failed");
    return proc;
}

// dbsqlexec, dbresults, dbnextrow, and each cell from dbdata into the cheapest form that keeps it.
Side bareLoop(int port) {
    DBPROCESS* proc = bareLogin("127.0.0.1:" + std::to_string(port));
    BareRows kept;
    const Stamp start = Stamp::now();
    const Wall::time_point wallStart = Wall::now();
    dbcmd(proc, "EXEC dbo.pr_acr401_01");
    if (dbsqlexec(proc) != SUCCEED) fail("the bare statement failed");
    for (RETCODE rc; (rc = dbresults(proc)) != NO_MORE_RESULTS;) {
        if (rc != SUCCEED) fail("the bare results failed");
        const int n = dbnumcols(proc);
        if (n == 0) continue;
        if (kept.rows) fail("more than one result set");
        for (int c = 1; c <= n; ++c) kept.types.push_back(dbcoltype(proc, c));
        for (RETCODE row; (row = dbnextrow(proc)) != NO_MORE_ROWS;) {
            if (row != REG_ROW) fail("the bare rows failed");
            std::size_t at = 0;
            BareRows::Chunk& chunk = kept.add(at);
            for (int c = 1; c <= n; ++c, ++at) {
                const BYTE* data = dbdata(proc, c);
                const DBINT len = dbdatlen(proc, c);
                std::int64_t v = 0;
                chunk.nulls[at] = !data;
                if (data) {
                    switch (kept.types[static_cast<std::size_t>(c - 1)]) {
                        case SYBINT4: {
                            std::int32_t i;
                            std::memcpy(&i, data, sizeof i);
                            v = i;
                            break;
                        }
                        case SYBDECIMAL:
                        case SYBNUMERIC:
                            if (!hundredths(data, v)) fail("a decimal beyond 18 digits");
                            break;
                        case SYBDATETIME: {
                            DBDATETIME dt;
                            std::memcpy(&dt, data, sizeof dt);
                            v = static_cast<std::int64_t>(dt.dtdays) * 86400 + dt.dttime / 300;
                            break;
                        }
                        case SYBCHAR:
                        case SYBVARCHAR:
                            v = static_cast<std::int64_t>(chunk.arena.size()) << 20 | len;
                            chunk.arena.append(reinterpret_cast<const char*>(data),
                                               static_cast<std::size_t>(len));
                            break;
                        default:
                            fail("a column of type " +
                                 std::to_string(kept.types[static_cast<std::size_t>(c - 1)]));
                    }
                }
                chunk.cells[at] = v;
            }
        }
    }
    Side side;
    side.cpu = Span::between(start, Stamp::now()).cpu;
    side.wall = std::chrono::duration<double>(Wall::now() - wallStart).count();
    dbclose(proc);
    const std::size_t n = kept.types.size();
    side.rows.rows = static_cast<long>(kept.rows);
    for (std::size_t r = 0; r < kept.rows; ++r) {
        const BareRows::Chunk& chunk = kept.chunks[r / BareRows::kChunk];
        for (std::size_t c = 0, at = r % BareRows::kChunk * n; c < n; ++c, ++at) {
            const std::int64_t v = chunk.cells[at];
            if (chunk.nulls[at]) {
                side.rows.null();
            } else if (kept.types[c] == SYBCHAR || kept.types[c] == SYBVARCHAR) {
                side.rows.text(
                    std::string_view(chunk.arena)
                        .substr(static_cast<std::size_t>(v >> 20), static_cast<std::size_t>(v & 0xFFFFF)));
            } else {  // integers, hundredths, seconds
                side.rows.add(static_cast<std::uint64_t>(v));
            }
        }
    }
    return side;
}

}  // namespace
}  // namespace acp::bench

int main() {
    using namespace acp;
    using namespace acp::bench;
    // The peer offers no encryption; the password is the tests' own.
    const test::ScopedEnv password("ACP_DB_PASSWORD", tdstest::kPassword);
    const test::ScopedEnv encrypt("ACP_DB_ENCRYPT", "request");
    const ListAnswer list = documentListAnswer(dbPath("ACP_BENCH_DB50"));
    std::fprintf(stderr, "bench: %ld rows, %zu bytes of tokens\n", list.rows.rows, list.bytes);
    if (dbinit() != SUCCEED) fail("dbinit failed");
    Samples ours, bare, firstScreen, allRows;
    for (int round = 0; round < rounds(); ++round) {
        Side mine, theirs;
        double first = 0;
        // Each side on a peer of its own, the sides' order alternating from round to round.
        auto window = [&] {
            const Sent sent = std::make_shared<std::atomic<Wall::rep>>(0);
            Peer peer(answers(list, sent));
            mine = throughTheWindow(peer.url(), sent, first);
        };
        auto loop = [&] {
            const Sent sent = std::make_shared<std::atomic<Wall::rep>>(0);
            Peer peer(answers(list, sent));
            theirs = bareLoop(peer.port());
        };
        if (round % 2) {
            loop(), window();
        } else {
            window(), loop();
        }
        if (!(mine.rows == list.rows)) fail("the window read other rows than the peer sent");
        if (!(theirs.rows == list.rows)) fail("the bare loop read other rows than the peer sent");
        ours.add(mine.cpu);
        bare.add(theirs.cpu);
        firstScreen.add(first * 1000);
        allRows.add(mine.wall);
        std::fprintf(stderr,
                     "bench: round %d: window %.3f s cpu (%.3f s wall), bare %.3f s cpu (%.3f s wall), first "
                     "screen %.1f ms\n",
                     round + 1, mine.cpu, mine.wall, theirs.cpu, theirs.wall, first * 1000);
    }
    const std::string rows = std::to_string(list.rows.rows);
    result("server path, w_acp401 OK to grid / bare db-lib loop (" + rows + " rows)", ratios(ours, bare), 1.2,
           ours.text() + " s / " + bare.text() + " s");
    result("server path, w_acp401 first row sent to first screen (" + rows + " rows), ms", firstScreen, 100,
           "wall clock from the peer's first byte of the rows; to the last row's screen " + allRows.text() +
               " s");
    return 0;
}
