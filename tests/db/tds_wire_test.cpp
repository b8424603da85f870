// The backend against a scripted peer on loopback that speaks just enough of the wire protocol
// to log a client in, record what each call sends and answer with rows, an error, silence or a
// closed connection. It is a test double, not a database: it shows how the client library encodes
// the calls and decodes the answers, and how failures come back as statuses.
#include <arpa/inet.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/db/tds.h"
#include "host/runtime/text.h"
#include "tests/db/tds_test_support.h"

namespace acp {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using tdstest::kPassword;
using tdstest::ScopedEnv;

// ---- bytes ---------------------------------------------------------------------------------

void u8(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
}
void u16(std::string& s, unsigned v) {
    u8(s, v), u8(s, v >> 8);
}
void u32(std::string& s, std::uint32_t v) {
    u16(s, v & 0xFFFF), u16(s, v >> 16);
}
void u64(std::string& s, std::uint64_t v) {
    u32(s, static_cast<std::uint32_t>(v)), u32(s, static_cast<std::uint32_t>(v >> 32));
}

std::string utf16(std::string_view utf8Text) {
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    std::string out(utf8Text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8Text.data());
    std::size_t inLeft = utf8Text.size(), outLeft = out.size();
    char* o = out.data();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string fromUtf16(std::string_view wide) {
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    std::string out(wide.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(wide.data());
    std::size_t inLeft = wide.size(), outLeft = out.size();
    char* o = out.data();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

struct Reader {
    std::string_view s;
    std::size_t at = 0;
    bool ok = true;
    unsigned byte() { return at < s.size() ? static_cast<unsigned char>(s[at++]) : (ok = false, 0u); }
    unsigned word() { return byte() | byte() << 8; }
    std::uint32_t dword() { return word() | static_cast<std::uint32_t>(word()) << 16; }
    std::string take(std::size_t n) {
        if (at + n > s.size()) {
            ok = false;
            return {};
        }
        std::string r(s.substr(at, n));
        at += n;
        return r;
    }
};

// ---- what the client sent ------------------------------------------------------------------

struct Param {
    std::string name;  // UTF-8, with @
    unsigned type = 0;
    bool null = false;
    std::string bytes;  // the value as sent (UTF-16 for nvarchar)
    unsigned precision = 0, scale = 0;
    std::string text() const { return type == 0xE7 ? fromUtf16(bytes) : bytes; }
};

struct Rpc {
    std::string procedure;  // name, or "#10" for a procedure sent by its number
    std::vector<Param> params;
    bool parsed = false;
    unsigned unknown = 0;  // the type that stopped the parsing
    const Param* find(const std::string& name) const {
        for (const auto& p : params)
            if (p.name == name) return &p;
        return nullptr;
    }
};

Rpc parseRpc(std::string_view payload) {
    Rpc rpc;
    Reader r{payload};
    const std::uint32_t headers = r.dword();
    r.at = headers;
    const unsigned nameLength = r.word();
    if (nameLength == 0xFFFF) {
        rpc.procedure = "#" + std::to_string(r.word());
    } else {
        rpc.procedure = fromUtf16(r.take(nameLength * 2u));
    }
    r.word();  // option flags
    while (r.ok && r.at < payload.size()) {
        Param p;
        p.name = fromUtf16(r.take(r.byte() * 2u));
        r.byte();  // status
        p.type = r.byte();
        switch (p.type) {
            case 0x26:
            case 0x68:
            case 0x6D:
            case 0x6E:
            case 0x6F: {  // nullable fixed types
                r.byte();
                const unsigned n = r.byte();
                p.null = n == 0;
                p.bytes = r.take(n);
                break;
            }
            case 0x6A:
            case 0x6C: {  // decimal, numeric
                r.byte();
                p.precision = r.byte();
                p.scale = r.byte();
                const unsigned n = r.byte();
                p.null = n == 0;
                p.bytes = r.take(n);
                break;
            }
            case 0x30:
                p.bytes = r.take(1);
                break;
            case 0x34:
                p.bytes = r.take(2);
                break;
            case 0x38:
                p.bytes = r.take(4);
                break;
            case 0x3D:
            case 0x3E:
            case 0x7F:
                p.bytes = r.take(8);
                break;
            case 0xA5:
            case 0xAD:  // varbinary, binary
            case 0xA7:
            case 0xAF:
            case 0xE7:
            case 0xEF: {  // varchar, char, nvarchar, nchar
                const unsigned max = r.word();
                if (p.type != 0xA5 && p.type != 0xAD) r.take(5);  // collation
                if (max == 0xFFFF) {                              // (max): length-prefixed chunks
                    const std::uint64_t total = r.dword() | static_cast<std::uint64_t>(r.dword()) << 32;
                    p.null = total == ~std::uint64_t{0};
                    for (std::uint32_t chunk; !p.null && r.ok && (chunk = r.dword()) != 0;)
                        p.bytes += r.take(chunk);
                } else {
                    const unsigned n = r.word();
                    p.null = n == 0xFFFF;
                    if (!p.null) p.bytes = r.take(n);
                }
                break;
            }
            default:
                rpc.unknown = p.type;
                return rpc;  // not understood: parsed stays false
        }
        rpc.params.push_back(std::move(p));
    }
    rpc.parsed = r.ok;
    return rpc;
}

// ---- what the peer answers -----------------------------------------------------------------

const std::string kCollation = std::string("\x04\x08\x00\x00\x00", 5);  // locale 0x0804: GBK

struct Column {
    enum Kind { VarChar, Int, Decimal, DateTime } kind;
    std::string name;
};

std::string columnsToken(const std::vector<Column>& columns) {
    std::string t;
    u8(t, 0x81);
    u16(t, static_cast<unsigned>(columns.size()));
    for (const auto& c : columns) {
        u32(t, 0);     // user type
        u16(t, 0x01);  // nullable
        switch (c.kind) {
            case Column::VarChar:
                u8(t, 0xA7), u16(t, 100), t += kCollation;
                break;
            case Column::Int:
                u8(t, 0x26), u8(t, 4);
                break;
            case Column::Decimal:
                u8(t, 0x6A), u8(t, 9), u8(t, 18), u8(t, 2);
                break;
            case Column::DateTime:
                u8(t, 0x6F), u8(t, 8);
                break;
        }
        const std::string wide = utf16(c.name);
        u8(t, static_cast<unsigned>(wide.size() / 2));
        t += wide;
    }
    return t;
}

// Cell values: nullopt is null; text as bytes, Int as decimal digits, Decimal as hundredths, DateTime
// as "days,300ths".
using Cell = std::optional<std::string>;

std::string rowToken(const std::vector<Column>& columns, const std::vector<Cell>& cells) {
    std::string t;
    u8(t, 0xD1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Cell& v = cells[i];
        switch (columns[i].kind) {
            case Column::VarChar:
                if (!v) {
                    u16(t, 0xFFFF);
                } else {
                    u16(t, static_cast<unsigned>(v->size()));
                    t += *v;
                }
                break;
            case Column::Int:
                if (!v) {
                    u8(t, 0);
                } else {
                    u8(t, 4);
                    u32(t, static_cast<std::uint32_t>(std::stol(*v)));
                }
                break;
            case Column::Decimal:
                if (!v) {
                    u8(t, 0);
                } else {
                    const long long units = std::stoll(*v);
                    u8(t, 9);
                    u8(t, units < 0 ? 0 : 1);
                    u64(t, static_cast<std::uint64_t>(units < 0 ? -units : units));
                }
                break;
            case Column::DateTime:
                if (!v) {
                    u8(t, 0);
                } else {
                    u8(t, 8);
                    const auto comma = v->find(',');
                    u32(t, static_cast<std::uint32_t>(std::stol(v->substr(0, comma))));
                    u32(t, static_cast<std::uint32_t>(std::stol(v->substr(comma + 1))));
                }
                break;
        }
    }
    return t;
}

std::string done(unsigned token, unsigned status, std::uint64_t rows = 0) {
    std::string t;
    u8(t, token);
    u16(t, status);
    u16(t, 0xE0);
    u64(t, rows);
    return t;
}

// A result set as a procedure call answers it.
std::string resultSet(const std::vector<Column>& columns, const std::vector<std::vector<Cell>>& rows) {
    std::string t = columnsToken(columns);
    for (const auto& r : rows) t += rowToken(columns, r);
    t += done(0xFF, 0x11, rows.size());           // done in procedure, more, count
    t += std::string("\x79\x00\x00\x00\x00", 5);  // return status 0
    t += done(0xFE, 0x00);
    return t;
}

std::string errorAnswer(long number, const std::string& utf8Message) {
    std::string body;
    u32(body, static_cast<std::uint32_t>(number));
    u8(body, 1);   // state
    u8(body, 16);  // severity
    const std::string wide = utf16(utf8Message);
    u16(body, static_cast<unsigned>(wide.size() / 2));
    body += wide;
    u8(body, 0);   // server name
    u8(body, 0);   // procedure name
    u32(body, 1);  // line
    std::string t;
    u8(t, 0xAA);
    u16(t, static_cast<unsigned>(body.size()));
    t += body;
    t += done(0xFE, 0x02);
    return t;
}

std::string loginAnswer() {
    std::string t;
    // The collation of the database: code page 936.
    u8(t, 0xE3), u16(t, 8), u8(t, 7), u8(t, 5);
    t += kCollation;
    u8(t, 0);
    std::string ack;
    u8(ack, 1);
    ack += std::string("\x74\x00\x00\x04", 4);  // protocol 7.4
    const std::string name = utf16("peer");
    u8(ack, 4);
    ack += name;
    ack += std::string("\x0F\x00\x07\xD0", 4);
    u8(t, 0xAD);
    u16(t, static_cast<unsigned>(ack.size()));
    t += ack;
    t += done(0xFD, 0x00);
    return t;
}

std::string preloginAnswer() {
    return tdstest::handshakePayloadWithoutEncryption();
}

// ---- the peer ------------------------------------------------------------------------------

// What the peer does with a call after the login.
struct Reply {
    enum Kind { Answer, Silence, Close } kind = Answer;
    std::string tokens;
};

// Serves one client at a time on 127.0.0.1; `onCall` decides each answer. Ends when destroyed,
// and by itself after 30 s at the latest.
class Peer {
  public:
    explicit Peer(std::function<Reply(const Rpc&)> onCall, bool answersCancel = true)
        : onCall_(std::move(onCall)), answersCancel_(answersCancel) {
        fd_ = tdstest::loopbackSocket(port_);
        ::listen(fd_, 4);
        thread_ = std::thread([this] { serve(); });
    }
    ~Peer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "tds://acp_user@127.0.0.1:" + std::to_string(port_) + "/acc"; }
    std::vector<Rpc> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::string wire() {
        std::lock_guard lock(mutex_);
        return wire_;
    }

  private:
    // One message (packets up to the one marked last); false when the peer should stop.
    bool readMessage(int c, int& type, std::string& payload) {
        payload.clear();
        for (;;) {
            std::string header;
            if (!readExactly(c, 8, header)) return false;
            type = static_cast<unsigned char>(header[0]);
            const unsigned length =
                static_cast<unsigned char>(header[2]) * 256u + static_cast<unsigned char>(header[3]);
            std::string body;
            if (length < 8 || !readExactly(c, length - 8, body)) return false;
            payload += body;
            if (static_cast<unsigned char>(header[1]) & 0x01) return true;
        }
    }
    bool readExactly(int c, std::size_t n, std::string& out) {
        out.clear();
        while (out.size() < n) {
            if (stop_ || Clock::now() > until_) return false;
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[4096];
            const ssize_t got = ::recv(c, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0) return false;
            out.append(buf, static_cast<std::size_t>(got));
            std::lock_guard lock(mutex_);
            wire_.append(buf, static_cast<std::size_t>(got));
        }
        return true;
    }
    static void send(int c, const std::string& payload) {
        std::size_t at = 0;
        unsigned id = 1;
        do {
            const std::size_t n = std::min<std::size_t>(payload.size() - at, 4000);
            std::string packet;
            u8(packet, 0x04);
            u8(packet, at + n == payload.size() ? 0x01 : 0x00);
            u8(packet, static_cast<unsigned>((n + 8) >> 8));
            u8(packet, static_cast<unsigned>((n + 8) & 0xFF));
            u16(packet, 0);
            u8(packet, id++);
            u8(packet, 0);
            packet += payload.substr(at, n);
            ::send(c, packet.data(), packet.size(), MSG_NOSIGNAL);
            at += n;
        } while (at < payload.size());
    }
    void serve() {
        until_ = Clock::now() + 30s;
        while (!stop_ && Clock::now() < until_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            int type = 0;
            std::string payload;
            while (readMessage(c, type, payload)) {
                if (type == 0x12) {
                    send(c, preloginAnswer());
                } else if (type == 0x10) {
                    send(c, loginAnswer());
                } else if (type == 0x03) {
                    Rpc rpc = parseRpc(payload);
                    {
                        std::lock_guard lock(mutex_);
                        calls_.push_back(rpc);
                    }
                    const Reply reply = onCall_(rpc);
                    if (reply.kind == Reply::Close) break;
                    if (reply.kind == Reply::Answer) send(c, reply.tokens);
                } else if (type == 0x06) {  // attention (cancel): acknowledge it, or not
                    if (answersCancel_) send(c, done(0xFD, 0x20));
                } else {
                    send(c, done(0xFD, 0x00));
                }
            }
            ::close(c);
        }
    }

    std::function<Reply(const Rpc&)> onCall_;
    bool answersCancel_ = true;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    Clock::time_point until_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Rpc> calls_;
    std::string wire_;
};

class TdsWire : public testing::Test {
  protected:
    ScopedEnv password_{"ACP_DB_PASSWORD", kPassword};
    ScopedEnv login_{"ACP_DB_LOGIN_TIMEOUT", "3"};
    ScopedEnv query_{"ACP_DB_QUERY_TIMEOUT", "2"};
    ScopedEnv encrypt_{"ACP_DB_ENCRYPT", "request"};  // the peer has no encryption

    std::unique_ptr<Transaction> open(Peer& peer) {
        std::string error;
        auto t = openTds(peer.url(), error);
        EXPECT_NE(t, nullptr) << utf8(error);
        return t;
    }
};

const std::vector<Column> kBalanceColumns{{Column::VarChar, "cdwdm"}, {Column::VarChar, "cdwmc"},
                                          {Column::Decimal, "njfje"}, {Column::Decimal, "ndfje"},
                                          {Column::Decimal, "nqmye"}, {Column::Decimal, "nqcye"}};
const std::vector<ValueType> kBalanceTypes{ValueType::Text,    ValueType::Text,    ValueType::Decimal,
                                           ValueType::Decimal, ValueType::Decimal, ValueType::Decimal};

Params balanceArguments() {
    return {{"as_dx1", "供应商"_gbk},      {"as_dm1", ""},       {"as_dm2", repeat("\xFE\xA0", 6)},
            {"as_rq1", "202401"},          {"as_rq2", "202412"}, {"as_ye1", Decimal(-99999999999999, 2)},
            {"as_ye2", Decimal(12345, 1)}, {"as_bs", "2"}};
}

TEST_F(TdsWire, AProcedureCallSendsTypedNamedParametersAndReadsRowsExactly) {
    Peer peer([](const Rpc&) {
        return Reply{
            Reply::Answer,
            resultSet(kBalanceColumns, {{"000001", gbk("北京供应商甲"), "150", "123456789", "-1", "0"},
                                        {"000002", std::nullopt, "0", "0", std::nullopt, "99999999999999"}})};
    });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    auto cursor = t->call("pr_acr403_01", balanceArguments(), kBalanceTypes);
    ASSERT_NE(cursor, nullptr) << utf8(t->status().text);
    std::vector<std::vector<Value>> rows;
    while (cursor->next()) {
        std::vector<Value> row;
        for (int i = 0; i < cursor->columnCount(); ++i) row.push_back(cursor->get(i));
        rows.push_back(row);
    }
    EXPECT_EQ(t->status().code, 0) << utf8(t->status().text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], Value("000001"));
    EXPECT_EQ(rows[0][1], Value(gbk("北京供应商甲"))) << "GBK bytes both ways";
    EXPECT_EQ(rows[0][2].decimal().toString(), "1.50");
    EXPECT_EQ(rows[0][3].decimal().toString(), "1234567.89");
    EXPECT_EQ(rows[0][4].decimal().toString(), "-0.01");
    EXPECT_TRUE(rows[1][1].isNull());
    EXPECT_TRUE(rows[1][4].isNull());
    EXPECT_EQ(rows[1][5].decimal().toString(), "999999999999.99");

    const auto calls = peer.calls();
    ASSERT_EQ(calls.size(), 1u);
    const Rpc& rpc = calls[0];
    ASSERT_TRUE(rpc.parsed);
    EXPECT_EQ(rpc.procedure, "dbo.pr_acr403_01;1");
    std::vector<std::string> names;
    for (const auto& p : rpc.params) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"@as_dx1", "@as_dm1", "@as_dm2", "@as_rq1", "@as_rq2",
                                               "@as_ye1", "@as_ye2", "@as_bs"}));
    // Text as its GBK bytes (varbinary, which the server takes as the declared varchar unchanged).
    EXPECT_EQ(rpc.params[0].type, 0xA5u);
    EXPECT_EQ(rpc.params[0].bytes, gbk("供应商"));
    EXPECT_FALSE(rpc.params[1].null) << "the empty lower bound is not null";
    EXPECT_EQ(rpc.params[1].bytes, " ") << "one blank, equal to the empty text in comparisons";
    EXPECT_EQ(rpc.params[2].bytes, repeat("\xFE\xA0", 6));
    // Amounts as decimals: sign byte then the units at the declared scale, little-endian.
    EXPECT_EQ(rpc.params[5].type, 0x6Au);
    EXPECT_EQ(rpc.params[5].precision, 18u);
    EXPECT_EQ(rpc.params[5].scale, 2u);
    std::string minus;
    u8(minus, 0);
    u64(minus, 99999999999999ull);
    EXPECT_EQ(rpc.params[5].bytes.substr(0, 9), minus);
    std::string plus;
    u8(plus, 1);
    u64(plus, 123450ull);
    EXPECT_EQ(rpc.params[6].bytes.substr(0, 9), plus);
    EXPECT_EQ(peer.wire().find(kPassword), std::string::npos);
}

TEST_F(TdsWire, ASelectGoesThroughSpExecutesqlWithTheStatementAsUnicodeText) {
    Peer peer([](const Rpc&) {
        // 2000-01-01 is day 36524 after 1900-01-01; 13:30:15 in 1/300 s.
        return Reply{Reply::Answer,
                     resultSet({{Column::Int, "id"}, {Column::DateTime, "ddjrq"}},
                               {{"42", "36524," + std::to_string((13 * 3600 + 30 * 60 + 15) * 300)}})};
    });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    auto cursor = t->select(
        "SELECT id, ddjrq FROM acpb11c WHERE csfbs = '2' AND cdjh = :djh AND nje >= :x AND ddjrq >= :d AND "
        "id > :n",
        {{"djh", "AP0001"}, {"x", Decimal(-1, 0)}, {"d", DateTime{2000, 1, 1, 13, 30, 15}}, {"n", 7}},
        {ValueType::Long, ValueType::DateTime});
    ASSERT_NE(cursor, nullptr) << utf8(t->status().text);
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->get(0), Value(std::int64_t{42}));
    EXPECT_EQ(cursor->get(1), Value(DateTime{2000, 1, 1, 13, 30, 15}));
    EXPECT_FALSE(cursor->next());
    EXPECT_EQ(t->status().code, 0);

    const Rpc rpc = peer.calls().at(0);
    ASSERT_TRUE(rpc.parsed) << rpc.unknown << " after " << rpc.params.size();
    EXPECT_TRUE(rpc.procedure == "sp_executesql" || rpc.procedure == "#10") << rpc.procedure;
    ASSERT_EQ(rpc.params.size(), 6u);
    EXPECT_EQ(rpc.params[0].type, 0xE7u) << "the statement as nvarchar";
    EXPECT_EQ(rpc.params[0].text(),
              "SELECT id, ddjrq FROM acpb11c WHERE csfbs = '2' AND cdjh = @djh AND nje >= @x AND ddjrq >= @d "
              "AND id > @n");
    EXPECT_EQ(rpc.params[1].text(), "@djh varchar(8000), @x decimal(19,0), @d datetime, @n int");
    // The date-time as days after 1900-01-01 and 1/300 s after midnight; the integer as 4 bytes.
    std::string when;
    u32(when, 36524);
    u32(when, (13 * 3600 + 30 * 60 + 15) * 300);
    EXPECT_TRUE(rpc.params[4].type == 0x3D || rpc.params[4].type == 0x6F) << rpc.params[4].type;
    EXPECT_EQ(rpc.params[4].bytes, when);
    std::string seven;
    u32(seven, 7);
    EXPECT_TRUE(rpc.params[5].type == 0x38 || rpc.params[5].type == 0x26) << rpc.params[5].type;
    EXPECT_EQ(rpc.params[5].bytes, seven);
    EXPECT_EQ(rpc.params[2].name, "@djh");
    EXPECT_EQ(rpc.params[2].type, 0xA5u);
    EXPECT_EQ(rpc.params[2].bytes, "AP0001");
    EXPECT_EQ(rpc.params[3].type, 0x6Au);
}

TEST_F(TdsWire, NoRowsGivesStatusOneHundred) {
    Peer peer([](const Rpc&) { return Reply{Reply::Answer, resultSet(kBalanceColumns, {})}; });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    auto cursor = t->call("pr_acr403_01", balanceArguments(), kBalanceTypes);
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->next());
    EXPECT_EQ(t->status().code, 100);
    EXPECT_EQ(t->lookup("select cgysmc from sysc12 where cgysdm = :code", {{"code", "X"}}, ValueType::Text),
              std::nullopt);
    EXPECT_EQ(t->status().code, 100) << "the look-up reads the first column only";
}

TEST_F(TdsWire, TheServersErrorTextBecomesTheStatusInGbk) {
    Peer peer([](const Rpc&) { return Reply{Reply::Answer, errorAnswer(208, "对象名 'sysc12' 无效。")}; });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    testing::internal::CaptureStderr();
    auto v =
        t->lookup("select cgysmc from sysc12 where cgysdm = :code", {{"code", "000001"}}, ValueType::Text);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(v, std::nullopt);
    EXPECT_EQ(t->status().code, -1);
    EXPECT_EQ(utf8(t->status().text), "对象名 'sysc12' 无效。（208）");
    EXPECT_EQ(err, "") << "nothing is printed";
}

TEST_F(TdsWire, AResultOfOtherColumnsThanDeclaredFailsClearly) {
    Peer peer([](const Rpc&) { return Reply{Reply::Answer, resultSet({{Column::Int, "id"}}, {{"1"}})}; });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->call("pr_acr403_01", balanceArguments(), kBalanceTypes), nullptr);
    EXPECT_EQ(utf8(t->status().text), "结果列数不符：语句返回 1 列，数据窗口定义了 6 列");
}

TEST_F(TdsWire, ALostConnectionIsAClearErrorOnThisAndTheNextStatementNeverAHang) {
    Peer peer([](const Rpc&) { return Reply{Reply::Close, {}}; });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    const auto start = Clock::now();
    EXPECT_EQ(t->call("pr_acr403_01", balanceArguments(), kBalanceTypes), nullptr);
    EXPECT_EQ(t->status().code, -1);
    EXPECT_NE(utf8(t->status().text).find("连接已断开"), std::string::npos) << utf8(t->status().text);
    EXPECT_EQ(t->lookup("select 1", {}, ValueType::Long), std::nullopt);
    EXPECT_EQ(t->status().code, -1);
    EXPECT_NE(utf8(t->status().text).find("连接已断开"), std::string::npos) << utf8(t->status().text);
    EXPECT_LT(Clock::now() - start, 3s);
    EXPECT_EQ(utf8(t->status().text).find(kPassword), std::string::npos);
}

TEST_F(TdsWire, AQueryThatTakesTooLongTimesOutAndTheConnectionGoesOnWhenTheServerTakesTheCancel) {
    std::atomic<int> calls{0};
    Peer peer([&](const Rpc&) {
        return ++calls == 1 ? Reply{Reply::Silence, {}}
                            : Reply{Reply::Answer, resultSet({{Column::VarChar, "cgysmc"}}, {{gbk("名称")}})};
    });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    const auto start = Clock::now();
    EXPECT_EQ(t->call("pr_acr403_01", balanceArguments(), kBalanceTypes), nullptr);
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(t->status().code, -1);
    EXPECT_NE(utf8(t->status().text).find("超时"), std::string::npos) << utf8(t->status().text);
    EXPECT_GE(elapsed, 1500ms);
    EXPECT_LT(elapsed, 8s);
    auto v = t->lookup("select cgysmc from sysc12 where cgysdm = :code", {{"code", "1"}}, ValueType::Text);
    EXPECT_EQ(v, std::optional<Value>(Value(gbk("名称")))) << utf8(t->status().text);
}

TEST_F(TdsWire, AServerThatIgnoresEvenTheCancelLosesTheConnectionWithoutAHang) {
    Peer peer([](const Rpc&) { return Reply{Reply::Silence, {}}; }, false);
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    const auto start = Clock::now();
    EXPECT_EQ(t->call("pr_acr403_01", balanceArguments(), kBalanceTypes), nullptr);
    EXPECT_NE(utf8(t->status().text).find("超时"), std::string::npos) << utf8(t->status().text);
    EXPECT_LT(Clock::now() - start, 10s);
    const auto next = Clock::now();
    EXPECT_EQ(t->lookup("select 1", {}, ValueType::Long), std::nullopt);
    EXPECT_EQ(t->status().code, -1);
    EXPECT_NE(utf8(t->status().text).find("连接已断开"), std::string::npos) << utf8(t->status().text);
    EXPECT_LT(Clock::now() - next, 1s);
}

TEST_F(TdsWire, AStatementInTheMiddleOfARetrievalKeepsTheRowsStillToCome) {
    std::atomic<int> calls{0};
    Peer peer([&](const Rpc&) {
        if (++calls == 1)
            return Reply{Reply::Answer, resultSet({{Column::Int, "id"}}, {{"1"}, {"2"}, {"3"}})};
        return Reply{Reply::Answer, resultSet({{Column::Int, "n"}}, {{"99"}})};
    });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    auto cursor = t->select("SELECT id FROM acpb11c", {}, {ValueType::Long});
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->get(0), Value(std::int64_t{1}));
    EXPECT_EQ(t->lookup("SELECT count(*) FROM sysc12", {}, ValueType::Long),
              std::optional<Value>(Value(std::int64_t{99})));
    std::vector<Value> rest;
    while (cursor->next()) rest.push_back(cursor->get(0));
    EXPECT_EQ(rest, (std::vector<Value>{Value(std::int64_t{2}), Value(std::int64_t{3})}));
    EXPECT_EQ(t->status().code, 0);
}

}  // namespace
}  // namespace acp
