#pragma once
// A scripted peer on loopback for the server backend's tests. It speaks just enough of the wire
// protocol to log a client in, record what each call sends and answer with rows, an error,
// silence or a closed connection. It is a test double, not a database.
#include <arpa/inet.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/db/procedure_params.h"
#include "host/db/schema_check.h"
#include "tests/db/tds_test_support.h"
#include "tests/db/tls_session.h"

namespace acp::tdstest {

using Clock = std::chrono::steady_clock;

// ---- bytes ---------------------------------------------------------------------------------

inline void u8(std::string& s, unsigned v) {
    // The mask keeps the low byte, so callers may pass a wider value: the shifted parts in u16 and
    // the running packet number in packets() rely on it.
    s += static_cast<char>(v & 0xFF);
}
// Low byte first: 0x1234 is appended as 34 12. Lengths in packet headers go the other way round,
// so packets() writes those byte by byte.
inline void u16(std::string& s, unsigned v) {
    u8(s, v), u8(s, v >> 8);
}
inline void u32(std::string& s, std::uint32_t v) {
    u16(s, v & 0xFFFF), u16(s, v >> 16);
}
inline void u64(std::string& s, std::uint64_t v) {
    u32(s, static_cast<std::uint32_t>(v)), u32(s, static_cast<std::uint32_t>(v >> 32));
}

// The result has no byte order mark and no terminator, so its size divided by two is the character
// count the protocol wants. Four output bytes per input byte is more than enough, since one UTF-8
// byte yields at most two; the unused tail is cut off at the end.
inline std::string utf16(std::string_view utf8Text) {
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

inline std::string fromUtf16(std::string_view wide) {
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    // One UTF-16 unit (two bytes) becomes at most three bytes of UTF-8, so twice the input size
    // always holds the result.
    std::string out(wide.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(wide.data());
    std::size_t inLeft = wide.size(), outLeft = out.size();
    char* o = out.data();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// A bounds-checked cursor over one payload. Reading past the end yields zero or an empty string
// and clears `ok`, which is never set again, so a parser can read on and check once at the end.
// `s` is a view: the payload must outlive the reader.
struct Reader {
    std::string_view s;
    std::size_t at = 0;
    bool ok = true;
    unsigned byte() { return at < s.size() ? static_cast<unsigned char>(s[at++]) : (ok = false, 0u); }
    unsigned word() { return byte() | byte() << 8; }
    std::uint32_t dword() { return word() | static_cast<std::uint32_t>(word()) << 16; }
    std::string take(std::size_t n) {
        // A field that does not fit whole is not read in part: `at` stays where it was and only
        // `ok` changes.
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
    // The name is matched exactly by Rpc::find, so the @ belongs in the text searched for.
    std::string name;  // UTF-8, with @
    unsigned type = 0;
    bool null = false;
    // Left empty for a null as well as for an empty value; `null` tells them apart. For a decimal
    // these are the raw sign and magnitude bytes, not digits.
    std::string bytes;  // the value as sent (UTF-16 for nvarchar)
    unsigned precision = 0, scale = 0;
    std::string text() const { return type == 0xE7 ? fromUtf16(bytes) : bytes; }
};

struct Rpc {
    std::string procedure;  // name, "#10" for a procedure sent by its number, "" for a language batch
    std::vector<Param> params;
    bool parsed = false;
    unsigned unknown = 0;  // the type that stopped the parsing
    // Returns the first parameter of that name, or null. The pointer leads into `params`, so it is
    // good only while this Rpc lives and the vector is unchanged.
    const Param* find(const std::string& name) const {
        for (const auto& p : params)
            if (p.name == name) return &p;
        return nullptr;
    }
};

inline Rpc parseRpc(std::string_view payload) {
    Rpc rpc;
    Reader r{payload};
    // The payload opens with a block of headers whose first four bytes give its whole length,
    // themselves included. Setting the position to that number therefore lands on the procedure
    // name.
    const std::uint32_t headers = r.dword();
    r.at = headers;
    const unsigned nameLength = r.word();
    // A name length of 0xFFFF means that a procedure number follows instead of a name. Otherwise
    // the length counts UTF-16 units, hence the doubling.
    if (nameLength == 0xFFFF) {
        rpc.procedure = "#" + std::to_string(r.word());
    } else {
        rpc.procedure = fromUtf16(r.take(nameLength * 2u));
    }
    r.word();  // option flags
    // Each round must consume exactly one parameter, because nothing marks where the next one
    // starts: a type read with the wrong layout would shift all that follows.
    while (r.ok && r.at < payload.size()) {
        Param p;
        // The length byte counts characters: for "@stmt" it is 5 and ten bytes are taken.
        p.name = fromUtf16(r.take(r.byte() * 2u));
        r.byte();  // status
        p.type = r.byte();
        switch (p.type) {
            case 0x26:
            case 0x68:
            case 0x6D:
            case 0x6E:
            case 0x6F: {  // nullable fixed types
                // The first byte is the declared size and the second the size of this value. Zero
                // in the second means null, as these types have no empty value.
                r.byte();
                const unsigned n = r.byte();
                p.null = n == 0;
                p.bytes = r.take(n);
                break;
            }
            case 0x6A:
            case 0x6C: {  // decimal, numeric
                // Declared size, precision and scale come before the value's own length. The value
                // then starts with its sign byte.
                r.byte();
                p.precision = r.byte();
                p.scale = r.byte();
                const unsigned n = r.byte();
                p.null = n == 0;
                p.bytes = r.take(n);
                break;
            }
            // The fixed types from here to the eight-byte ones carry no length and cannot be null:
            // the type alone says how many bytes follow.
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
                // The binary types have no collation; skipping five bytes for them would eat into
                // the length and the value.
                if (p.type != 0xA5 && p.type != 0xAD) r.take(5);  // collation
                if (max == 0xFFFF) {                              // (max): length-prefixed chunks
                    const std::uint64_t total = r.dword() | static_cast<std::uint64_t>(r.dword()) << 32;
                    // A total with all 64 bits set marks null, and then no chunks follow, so the
                    // loop must not read one. For other values the total is not used: the chunks
                    // are joined until one of length zero, for example lengths 4, 2, 0 give six
                    // bytes.
                    p.null = total == ~std::uint64_t{0};
                    for (std::uint32_t chunk; !p.null && r.ok && (chunk = r.dword()) != 0;)
                        p.bytes += r.take(chunk);
                } else {
                    const unsigned n = r.word();
                    // Here zero is a real length, an empty string, and 0xFFFF is null.
                    p.null = n == 0xFFFF;
                    if (!p.null) p.bytes = r.take(n);
                }
                break;
            }
            default:
                // Without the type's layout the start of the next parameter cannot be found, so
                // parsing ends here and the type is kept for the test to report.
                rpc.unknown = p.type;
                return rpc;  // not understood: parsed stays false
        }
        rpc.params.push_back(std::move(p));
    }
    // Running out of bytes inside a parameter ends the loop too; that last parameter is in the
    // list, and only this flag shows that it was cut short.
    rpc.parsed = r.ok;
    return rpc;
}

// A language batch as a call of no procedure with its text as @stmt, as sp_executesql takes it.
inline Rpc parseBatch(std::string_view payload) {
    Rpc rpc;
    Reader r{payload};
    const std::uint32_t headers = r.dword();
    Param stmt;
    stmt.name = "@stmt";
    stmt.type = 0xE7;
    rpc.parsed = r.ok && headers <= payload.size();
    if (rpc.parsed) stmt.bytes = std::string(payload.substr(headers));
    rpc.params.push_back(std::move(stmt));
    return rpc;
}

// ---- what the peer answers -----------------------------------------------------------------

inline const std::string kCollation = std::string("\x04\x08\x00\x00\x00", 5);  // locale 0x0804: GBK

struct Column {
    enum Kind { VarChar, NVarChar, Int, Decimal, DateTime, Float, VarCharMax } kind;
    std::string name;
};

inline std::string columnsToken(const std::vector<Column>& columns) {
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
            case Column::NVarChar:
                u8(t, 0xE7), u16(t, 200), t += kCollation;
                break;
            case Column::VarCharMax:
                u8(t, 0xA7), u16(t, 0xFFFF), t += kCollation;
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
            case Column::Float:
                u8(t, 0x6D), u8(t, 8);
                break;
        }
        const std::string wide = utf16(c.name);
        u8(t, static_cast<unsigned>(wide.size() / 2));
        t += wide;
    }
    return t;
}

// Cell values: nullopt is null; VarChar and VarCharMax as the bytes of the GBK column, NVarChar as UTF-8
// (sent as UTF-16, which the client library turns into GB18030), Int as decimal digits, Decimal as
// hundredths, DateTime as "days,300ths", Float as the number's text.
using Cell = std::optional<std::string>;

inline std::string rowToken(const std::vector<Column>& columns, const std::vector<Cell>& cells) {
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
            case Column::NVarChar:
                if (!v) {
                    u16(t, 0xFFFF);
                } else {
                    const std::string wide = utf16(*v);
                    u16(t, static_cast<unsigned>(wide.size()));
                    t += wide;
                }
                break;
            case Column::VarCharMax:
                // Its length, then chunks of at most 8000 bytes, then an empty chunk.
                if (!v) {
                    u64(t, ~std::uint64_t{0});
                } else {
                    u64(t, v->size());
                    for (std::size_t at = 0; at < v->size(); at += 8000) {
                        const std::string chunk = v->substr(at, 8000);
                        u32(t, static_cast<std::uint32_t>(chunk.size()));
                        t += chunk;
                    }
                    u32(t, 0);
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
            case Column::Float:
                if (!v) {
                    u8(t, 0);
                } else {
                    u8(t, 8);
                    u64(t, std::bit_cast<std::uint64_t>(std::stod(*v)));
                }
                break;
        }
    }
    return t;
}

// Ends a statement, a procedure or a whole answer, depending on `token`. The row count always
// takes eight bytes, the width used by the protocol version that loginAnswer announces.
inline std::string done(unsigned token, unsigned status, std::uint64_t rows = 0) {
    std::string t;
    u8(t, token);
    u16(t, status);
    u16(t, 0xE0);
    u64(t, rows);
    return t;
}

// What ends a procedure's result set of `rows` rows.
inline std::string resultEnd(std::uint64_t rows) {
    std::string t = done(0xFF, 0x11, rows);       // done in procedure, more, count
    t += std::string("\x79\x00\x00\x00\x00", 5);  // return status 0
    t += done(0xFE, 0x00);
    return t;
}

// A result set as a procedure call answers it.
inline std::string resultSet(const std::vector<Column>& columns, const std::vector<std::vector<Cell>>& rows) {
    std::string t = columnsToken(columns);
    for (const auto& r : rows) t += rowToken(columns, r);
    return t + resultEnd(rows.size());
}

inline std::string errorAnswer(long number, const std::string& utf8Message) {
    // The body is built apart because its byte length has to stand before it. The message's own
    // length counts UTF-16 units instead, so a message of two Chinese characters is announced as 2
    // and takes four bytes.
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
    // Status 0x02 marks the call as failed, so the client sees an error both in the message and in
    // how the answer ends.
    t += done(0xFE, 0x02);
    return t;
}

inline std::string loginAnswer() {
    std::string t;
    // The collation of the database: code page 936.
    u8(t, 0xE3), u16(t, 8), u8(t, 7), u8(t, 5);
    t += kCollation;
    u8(t, 0);
    // Like the error body, this is built first so that its length can precede it. The name's
    // length, 4, is in characters and has to be changed together with the name.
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

// With `encrypted`, the answer of a server that encrypts the whole connection.
inline std::string preloginAnswer(bool encrypted = false) {
    std::string payload = tdstest::handshakePayloadWithoutEncryption();
    if (encrypted) payload.back() = 0x01;
    return payload;
}

// The catalog of a database with everything the module reads, as the check at login reads it.
inline std::vector<std::vector<Cell>> fullCatalog() {
    // One row per expected column, marked C, and one per expected procedure, marked P. They come
    // from the module's own lists, so an object added there turns up here without a change to the
    // tests.
    std::vector<std::vector<Cell>> rows;
    for (const auto& object : db::moduleObjects())
        for (const auto& column : object.columns) rows.push_back({"C", object.name, column});
    for (const auto& signature : db::procedureSignatures()) rows.push_back({"P", signature.name, ""});
    return rows;
}

// ---- the peer ------------------------------------------------------------------------------

// What the peer does with a call after the login. Trickle sends the answer's first `atOnce` bytes
// at once, in packets of their own, and the rest a byte every 100 ms. Framed sends `framed`, an
// answer already in packets (Peer::packets), as it is in one write: a long answer made once costs
// the peer nothing per call.
struct Reply {
    enum Kind { Answer, Silence, Close, Trickle, Framed } kind = Answer;
    std::string tokens;
    std::size_t atOnce = 0;
    std::shared_ptr<const std::string> framed = nullptr;
};

// Serves one client at a time on 127.0.0.1; `onCall` decides each answer. With `tls`, it offers
// encryption, presents that certificate in the handshake and speaks TLS from then on. Ends when
// destroyed, and by itself after 30 s at the latest.
class Peer {
  public:
    explicit Peer(std::function<Reply(const Rpc&)> onCall, bool answersCancel = true,
                  const std::optional<TlsIdentity>& tls = std::nullopt)
        : onCall_(std::move(onCall)), answersCancel_(answersCancel) {
        if (tls) tls_ = std::make_unique<TlsServerContext>(*tls);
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
    int port() const { return port_; }
    bool tlsReady() const { return tls_ && tls_->ready(); }
    // The TLS handshakes the peer saw begin, and those that ended with a secured session.
    int handshakes() const { return handshakes_; }
    int secured() const { return secured_; }
    // The rows the peer answers the catalog query with, which it does by itself (it is not one of calls()).
    void setCatalog(std::vector<std::vector<Cell>> rows) {
        std::lock_guard lock(mutex_);
        catalog_ = std::move(rows);
    }
    std::vector<Rpc> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::string wire() {
        std::lock_guard lock(mutex_);
        return wire_;
    }
    // The payload in packets of `type`, the last one marked as the message's end when `last`.
    static std::string packets(const std::string& payload, bool last = true, unsigned type = 0x04) {
        std::string out;
        out.reserve(payload.size() + (payload.size() / kPacketPayload + 1) * 8);
        std::size_t at = 0;
        unsigned id = 1;
        do {
            const std::size_t n = std::min(payload.size() - at, kPacketPayload);
            u8(out, type);
            u8(out, last && at + n == payload.size() ? 0x01 : 0x00);
            u8(out, static_cast<unsigned>((n + 8) >> 8));
            u8(out, static_cast<unsigned>((n + 8) & 0xFF));
            u16(out, 0);
            u8(out, id++);
            u8(out, 0);
            out.append(payload, at, n);
            at += n;
        } while (at < payload.size());
        return out;
    }
    // The password of the last login, unscrambled ("" before any): what the client read and sent.
    std::string loginPassword() {
        std::lock_guard lock(mutex_);
        if (login_.size() < 48) return {};
        auto word = [&](std::size_t at) {
            return static_cast<std::size_t>(static_cast<unsigned char>(login_[at])) |
                   static_cast<std::size_t>(static_cast<unsigned char>(login_[at + 1])) << 8;
        };
        const std::size_t offset = word(44), chars = word(46);
        std::string out;
        for (std::size_t i = 0; i < chars && offset + 2 * i < login_.size(); ++i) {
            // Each byte is sent XOR 0xA5 with its halves swapped; the text is UTF-16, ASCII here.
            const auto b =
                static_cast<unsigned char>(static_cast<unsigned char>(login_[offset + 2 * i]) ^ 0xA5);
            out += static_cast<char>(((b & 0x0F) << 4) | (b >> 4));
        }
        return out;
    }

  private:
    // One packet; `last` tells whether it ends its message. False when the peer should stop.
    bool readPacket(int c, int& type, std::string& body, bool& last) {
        std::string header;
        if (!readExactly(c, 8, header)) return false;
        type = static_cast<unsigned char>(header[0]);
        last = static_cast<unsigned char>(header[1]) & 0x01;
        const unsigned length =
            static_cast<unsigned char>(header[2]) * 256u + static_cast<unsigned char>(header[3]);
        return length >= 8 && readExactly(c, length - 8, body);
    }
    // One message (packets up to the one marked last); false when the peer should stop.
    bool readMessage(int c, int& type, std::string& payload) {
        payload.clear();
        for (bool last = false; !last;) {
            std::string body;
            if (!readPacket(c, type, body, last)) return false;
            payload += body;
        }
        return true;
    }
    bool readExactly(int c, std::size_t n, std::string& out) {
        out.clear();
        while (out.size() < n) {
            if (pending_.empty() && !receive(c)) return false;
            const std::size_t take = std::min(n - out.size(), pending_.size());
            out.append(pending_, 0, take);
            pending_.erase(0, take);
        }
        return true;
    }
    // More bytes from the client into pending_, decrypted once the session is secured.
    bool receive(int c) {
        while (!stop_ && Clock::now() <= until_) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[4096];
            const ssize_t got = ::recv(c, buf, sizeof buf, 0);
            if (got <= 0) return false;
            {
                std::lock_guard lock(mutex_);
                wire_.append(buf, static_cast<std::size_t>(got));
            }
            if (!inSession_) {
                pending_.append(buf, static_cast<std::size_t>(got));
                return true;
            }
            session_->feed({buf, static_cast<std::size_t>(got)});
            pending_ += session_->plain();
            if (!pending_.empty()) return true;
        }
        return false;
    }
    void send(int c, const std::string& payload) { sendFramed(c, packets(payload)); }
    void sendFramed(int c, const std::string& bytes) {
        if (inSession_) {
            const std::string sealed = session_->seal(bytes);
            ::send(c, sealed.data(), sealed.size(), MSG_NOSIGNAL);
        } else {
            ::send(c, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        }
    }
    // The handshake, its records wrapped in handshake packets both ways; false when it failed.
    bool secure(int c) {
        ++handshakes_;
        session_ = std::make_unique<TlsSession>(*tls_);
        for (;;) {
            int type = 0;
            bool last = false;
            std::string records;
            if (!readPacket(c, type, records, last)) return false;
            session_->feed(records);
            const int step = session_->handshake();
            if (const std::string out = session_->output(); !out.empty()) {
                const std::string bytes = packets(out, true, 0x12);
                ::send(c, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            }
            if (step < 0) return false;
            if (step > 0) {
                // Records that came with the handshake's last packet are the session's first.
                inSession_ = true;
                session_->feed(pending_);
                pending_ = session_->plain();
                ++secured_;
                return true;
            }
        }
    }
    // Ends early when the client goes away or the peer stops.
    void trickle(int c, const std::string& payload, std::size_t atOnce) {
        atOnce = std::min(atOnce, payload.size());
        if (atOnce > 0) {
            const std::string first = packets(payload.substr(0, atOnce), false);
            if (::send(c, first.data(), first.size(), MSG_NOSIGNAL) < 0) return;
        }
        const std::string bytes = packets(payload.substr(atOnce));
        for (std::size_t at = 0; at < bytes.size() && !stop_; ++at) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (::send(c, bytes.data() + at, 1, MSG_NOSIGNAL) < 0) return;
        }
    }
    // Answers a call or a batch; false when the connection is to be closed.
    bool answer(int c, const Rpc& rpc) {
        if (const Param* stmt = rpc.find("@stmt");
            stmt && stmt->text().find("INFORMATION_SCHEMA") != std::string::npos) {
            std::lock_guard lock(mutex_);
            const std::vector<Column> columns{
                {Column::VarChar, "kind"}, {Column::VarChar, "object"}, {Column::VarChar, "column"}};
            send(c, resultSet(columns, catalog_));
            return true;
        }
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(rpc);
        }
        const Reply reply = onCall_(rpc);
        if (reply.kind == Reply::Close) return false;
        if (reply.kind == Reply::Answer) send(c, reply.tokens);
        if (reply.kind == Reply::Trickle) trickle(c, reply.tokens, reply.atOnce);
        if (reply.kind == Reply::Framed && reply.framed) sendFramed(c, *reply.framed);
        return true;
    }
    void serve() {
        until_ = Clock::now() + std::chrono::seconds(30);
        while (!stop_ && Clock::now() < until_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            session_.reset();
            inSession_ = false;
            pending_.clear();
            int type = 0;
            std::string payload;
            while (readMessage(c, type, payload)) {
                if (type == 0x12) {
                    send(c, preloginAnswer(tls_ != nullptr));
                    if (tls_ && !secure(c)) break;
                } else if (type == 0x10) {
                    {
                        std::lock_guard lock(mutex_);
                        login_ = payload;
                    }
                    send(c, loginAnswer());
                } else if (type == 0x03 || type == 0x01) {
                    if (!answer(c, type == 0x03 ? parseRpc(payload) : parseBatch(payload))) break;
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
    std::unique_ptr<TlsServerContext> tls_;
    std::unique_ptr<TlsSession> session_;  // the current client's, from its handshake on
    bool inSession_ = false;               // the handshake is done: all bytes go through the session
    std::string pending_;                  // bytes received, not read yet
    std::atomic<int> handshakes_{0};
    std::atomic<int> secured_{0};
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    Clock::time_point until_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Rpc> calls_;
    std::vector<std::vector<Cell>> catalog_ = fullCatalog();
    std::string wire_;
    std::string login_;  // the last login message
    static constexpr std::size_t kPacketPayload = 4000;
};

}  // namespace acp::tdstest
