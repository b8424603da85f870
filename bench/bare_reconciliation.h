#pragma once
// The reconciliation of the payables with their control accounts (d_acp406_01) the cheapest known
// way, for the bare side of the inquiries' benchmark: the vouchers' dates into an array by id, the
// ledger's lines once (what each voucher books and posts to the control accounts, in arrays by
// id), the side's documents once in their clustering order, the valid settlements once in table
// order, each finding its document's owner in a table by number; the rows are formed as they go.
#include "bench/bare_passes.h"

namespace acp::bench::bare {

constexpr std::int64_t kNull = INT64_MIN;

struct ReconciliationRows {
    struct Row {
        char kind;
        Arena::Ref cdjh, cdwdm, ckmdm;
        std::int64_t date, npzid, nje, nzz, ncy;  // kNull: none
    };
    Arena texts;
    Paged<Row> rows;

    RowSum checksum() const {
        return checksumOf(rows, [this](RowHash& h, const Row& r) {
            auto number = [&h](std::int64_t v) {
                if (v == kNull)
                    h.null();
                else
                    h.number(v);
            };
            h.text(&r.kind, 1);
            h.text(texts.at(r.cdjh), r.cdjh.n);
            number(r.date);
            h.text(texts.at(r.cdwdm), r.cdwdm.n);
            number(r.npzid);
            h.text(texts.at(r.ckmdm), r.ckmdm.n);
            number(r.nje);
            number(r.nzz);
            number(r.ncy);
        });
    }
};

// The control accounts' pattern as the prefix it stands for: the bare side matches "prefix%" only.
inline std::string accountsPrefix(const std::string& pattern) {
    std::string prefix;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            prefix += pattern[++i];
        } else if (c == '%' && i + 1 == pattern.size()) {
            return prefix;
        } else if (c == '%' || c == '_') {
            break;
        } else {
            prefix += c;
        }
    }
    std::fprintf(stderr, "bench: the bare side matches the control accounts by a prefix only\n");
    std::exit(1);
}

inline ReconciliationRows reconciliation(sqlite3* db, const Params& bound) {
    const std::string from = textArgument(bound, "as_dm1"), to = textArgument(bound, "as_dm2");
    const std::int64_t end = dateArgument(bound, "as_rq");  // before it
    const std::string prefix = accountsPrefix(textArgument(bound, "as_km"));
    auto control = [&prefix](const char* p, std::uint32_t n) {
        return n >= prefix.size() && std::memcmp(p, prefix.data(), prefix.size()) == 0;
    };
    auto inRange = [&](const char* p, std::uint32_t n) {
        auto cmp = [p, n](const std::string& b) {
            const int c = std::memcmp(p, b.data(), std::min<std::size_t>(n, b.size()));
            return c != 0 ? c : (n < b.size() ? -1 : n > b.size() ? 1 : 0);
        };
        return cmp(from) >= 0 && cmp(to) <= 0;
    };
    ReconciliationRows out;
    Arena::Ref none{};  // ''
    // Per voucher id: its date, whether the ledger books it by the date, what it posts to the control
    // accounts and what the documents and settlements carry to it.
    struct Voucher {
        std::int64_t date = kNull, posted = 0, carried = 0;
        bool booked = false, controlled = false, carries = false;
        Arena::Ref first;  // the lowest number among what it carries
    };
    std::vector<Voucher> vouchers;
    {
        Stmt q(db, "SELECT npzid, dpzrq FROM gl_pz");
        while (q.row()) {
            const std::int64_t id = q.num(0);
            if (id < 0) continue;
            if (id >= static_cast<std::int64_t>(vouchers.size())) vouchers.resize(id + 1);
            vouchers[id].date = packedDate(q.text(1), q.bytes(1));
        }
    }
    auto voucher = [&vouchers](std::int64_t id) -> Voucher* {
        return id >= 0 && id < static_cast<std::int64_t>(vouchers.size()) && vouchers[id].date != kNull
                   ? &vouchers[id]
                   : nullptr;
    };
    struct Line {
        std::int64_t npzid, date, amount;  // credit less debit
        Arena::Ref ckmdm;
    };
    std::vector<Line> controlLines;
    std::int64_t postedTotal = 0;
    {
        Stmt q(db, "SELECT npzid, ckmdm, njfje, ndfje FROM gl_pzmx");
        while (q.row()) {
            Voucher* v = voucher(q.num(0));
            if (!v || v->date >= end) continue;
            v->booked = true;
            if (!control(q.text(1), q.bytes(1))) continue;
            const std::int64_t amount = q.num(3) - q.num(2);
            v->posted += amount;
            v->controlled = true;
            postedTotal += amount;
            controlLines.push_back({q.num(0), v->date, amount, out.texts.add(q.text(1), q.bytes(1))});
        }
    }
    auto carry = [&](Voucher* v, std::int64_t amount, const char* number, std::uint32_t bytes) {
        v->carried += amount;
        if (v->carries) {
            const int c = std::memcmp(number, out.texts.at(v->first), std::min(bytes, v->first.n));
            if (c > 0 || (c == 0 && bytes >= v->first.n)) return;
        }
        v->first = out.texts.add(number, bytes);
        v->carries = true;
    };
    // The suppliers of the range as their documents come, with their balances.
    struct Supplier {
        Arena::Ref code;
        std::int64_t balance = 0;
    };
    std::vector<Supplier> suppliers;
    struct Owned {
        std::int64_t id = INT64_MAX;
        std::int32_t supplier = -1;  // -1: out of the range
    };
    TextTable<Owned> owners;
    std::int64_t ledgerTotal = 0;
    {
        Stmt q(db, "SELECT cdjh, id, cdwdm, ddjrq, ckmdm, nje, npzid FROM acpb11c WHERE csfbs = '2'");
        std::string last;
        std::int32_t supplier = -1;
        bool started = false;
        while (q.row()) {
            const char* code = q.text(2);
            const std::uint32_t codeBytes = q.bytes(2);
            if (!started || last.size() != codeBytes || std::memcmp(last.data(), code, codeBytes) != 0) {
                last.assign(code, codeBytes);
                started = true;
                supplier = -1;
                if (inRange(code, codeBytes)) {
                    supplier = static_cast<std::int32_t>(suppliers.size());
                    suppliers.push_back({out.texts.add(code, codeBytes), 0});
                }
            }
            bool added;
            Owned& o = owners.at(q.text(0), q.bytes(0), added);
            if (const std::int64_t id = q.num(1); id < o.id) o = {id, supplier};
            const std::int64_t date = packedDate(q.text(3), q.bytes(3));
            if (supplier < 0 || date >= end) continue;
            const std::int64_t nje = q.num(5), npzid = q.num(6);
            ledgerTotal += nje;
            suppliers[supplier].balance += nje;
            Voucher* v = voucher(npzid);
            const bool booked = v && v->booked, controlled = control(q.text(4), q.bytes(4));
            if (booked) carry(v, nje, q.text(0), q.bytes(0));
            if (booked && controlled) continue;
            // The texts of a row are kept only for the rows made.
            const Arena::Ref number = out.texts.add(q.text(0), q.bytes(0));
            const Arena::Ref account = out.texts.add(q.text(4), q.bytes(4));
            if (!booked)
                out.rows.push_back(
                    {'2', number, suppliers[supplier].code, account, date, npzid, nje, kNull, nje});
            if (!controlled)
                out.rows.push_back(
                    {'6', number, suppliers[supplier].code, account, date, npzid, nje, kNull, kNull});
        }
    }
    {
        // Table order: the settlements' voucher is not in the index by number.
        Stmt q(db,
               "SELECT cdjh, djzrq, njfje, ndfje, npzid FROM acpb02 NOT INDEXED "
               "WHERE csfbs = '2' AND czcbs = '0'");
        while (q.row()) {
            const std::int64_t date = packedDate(q.text(1), q.bytes(1));
            if (date >= end) continue;
            const Owned* o = owners.find(q.text(0), q.bytes(0));
            if (!o || o->supplier < 0) continue;
            const std::int64_t paid = q.num(2) - q.num(3), npzid = q.num(4);
            ledgerTotal -= paid;
            suppliers[o->supplier].balance -= paid;
            Voucher* v = voucher(npzid);
            if (v && v->booked)
                carry(v, -paid, q.text(0), q.bytes(0));
            else
                out.rows.push_back({'3', out.texts.add(q.text(0), q.bytes(0)), suppliers[o->supplier].code,
                                    none, date, npzid, paid, kNull, -paid});
        }
    }
    out.rows.push_back({'0', none, none, none, kNull, kNull, ledgerTotal, kNull, kNull});
    out.rows.push_back({'1', none, none, none, kNull, kNull, postedTotal, kNull, kNull});
    for (const Line& l : controlLines)
        if (!vouchers[l.npzid].carries)
            out.rows.push_back({'4', none, none, l.ckmdm, l.date, l.npzid, l.amount, l.amount, -l.amount});
    for (std::size_t id = 0; id < vouchers.size(); ++id) {
        const Voucher& v = vouchers[id];
        if (v.carries && v.carried != v.posted)
            out.rows.push_back({'5', v.first, none, none, kNull, static_cast<std::int64_t>(id), v.carried,
                                v.posted, v.carried - v.posted});
    }
    for (const Supplier& s : suppliers)
        if (s.balance < 0)
            out.rows.push_back({'9', none, s.code, none, kNull, kNull, s.balance, kNull, kNull});
    return out;
}

}  // namespace acp::bench::bare
