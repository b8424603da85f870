/*
 * Builds the document list with plain SQLite statements and hand-made look-up tables, and reduces
 * it to a checksum. documentList() first has everyDocument() check the criteria, then loads names
 * and vouchers, and last steps through the documents, whose rows hold indexes and arena references
 * instead of copies. checksum() resolves these, so the rows mean nothing without the tables kept
 * beside them in DocumentRows.
 */
#pragma once
// The document list of a whole side the cheapest known way, for the bare side of the inquiries'
// benchmark: suppliers, accounts and operators read once into tables by code, the vouchers into an
// array by id, then the documents stepped in their clustering order (which is the list's order)
// and held in memory, each row joined to the tables as it is read.
#include "bench/bare_passes.h"

namespace acp::bench::bare {

// Codes to names, read once.
struct Names {
    Arena texts;
    std::vector<Arena::Ref> names;
    TextTable<std::int32_t> byCode;

    Names(sqlite3* db, const char* sql) {
        Stmt q(db, sql);
        while (q.row()) {
            bool added;
            // The table hands out the slot for the code and says whether it is new. The slot holds
            // a position in `names`, and a repeated code is skipped, so its first name stays.
            std::int32_t& at = byCode.at(q.text(0), q.bytes(0), added);
            if (!added) continue;
            at = static_cast<std::int32_t>(names.size());
            names.push_back(texts.add(q.text(1), q.bytes(1)));
        }
    }
};

// The name of the last code asked, searched again only when the code changes.
struct LastLookUp {
    // The code alone is compared, so one LastLookUp must stay with one Names.
    std::string code;
    std::int32_t name = -1;
    // Without this flag an empty first code would equal the initial empty `code` and give -1
    // without a search.
    bool started = false;
    std::int32_t of(const Names& names, const char* p, std::uint32_t n) {
        if (!started || code.size() != n || std::memcmp(code.data(), p, n) != 0) {
            code.assign(p, n);
            // The codes A, A, B cost two searches. A code that is not found is remembered as -1
            // too, so repeating it costs no search either.
            const std::int32_t* found = names.byCode.find(p, n);
            name = found ? *found : -1;
            started = true;
        }
        return name;
    }
};

struct DocumentRows {
    struct Voucher {
        // False in the slots of ids that no voucher has; `group` is an index into groupNames.
        bool present = false;
        std::int32_t group = 0;
        std::int64_t date = 0, number = 0;
    };
    struct Row {
        std::int64_t id, date, nje, nye, npzid, lqcbs;
        Arena::Ref cdjh, cdwdm, czymc, ckmdm, czdr, csfbs, cdydjbh, cdydjlx;
        // Positions in the names of suppliers, accounts and operators, or -1 when the code has no
        // entry there.
        std::int32_t supplier, account, preparer;
    };
    Names suppliers, accounts, operators;
    Arena groups;
    std::vector<Arena::Ref> groupNames;
    std::vector<Voucher> vouchers;  // by id
    Arena texts;
    Paged<Row> rows;

    const Voucher* voucher(std::int64_t id) const {
        // A document without a voucher, an id beyond the highest one loaded and a gap between ids
        // all give null.
        if (id <= 0 || id >= static_cast<std::int64_t>(vouchers.size()) || !vouchers[id].present)
            return nullptr;
        return &vouchers[id];
    }
    // The order of the calls is part of the result, so it must match the order of columns on the
    // side this is compared with. A missing name goes in as null, not as an empty text.
    RowSum checksum() const {
        auto name = [](RowHash& h, const Names& n, std::int32_t at) {
            if (at < 0)
                h.null();
            else
                h.text(n.texts.at(n.names[at]), n.names[at].n);
        };
        return checksumOf(rows, [&](RowHash& h, const Row& r) {
            auto text = [&](Arena::Ref t) { h.text(texts.at(t), t.n); };
            h.number(r.id);
            text(r.cdjh);
            h.number(r.date);
            for (Arena::Ref t : {r.cdwdm, r.czymc, r.ckmdm}) text(t);
            h.number(r.nje);
            h.number(r.nye);
            text(r.czdr);
            h.number(r.npzid);
            for (Arena::Ref t : {r.csfbs, r.cdydjbh, r.cdydjlx}) text(t);
            h.number(r.lqcbs);
            name(h, suppliers, r.supplier);
            name(h, accounts, r.account);
            name(h, operators, r.preparer);
            if (const Voucher* v = voucher(r.npzid)) {
                h.number(v->date);
                h.text(groups.at(groupNames[v->group]), groupNames[v->group].n);
                h.number(v->number);
            } else {
                // Three nulls take the places of date, group and number, so a row feeds the same
                // count of values with or without a voucher.
                for (int i = 0; i < 3; ++i) h.null();
            }
        });
    }
};

// The bare side answers the open criteria the benchmark gives: every supplier, number, amount,
// balance, date and preparer.
inline void everyDocument(const Params& bound) {
    auto open = [&](const char* lo, const char* hi) {
        const std::string a = textArgument(bound, lo), b = textArgument(bound, hi);
        // A range of texts is open when its lower end is empty or blank and its upper end starts
        // with a byte of 0xFE or more.
        return a.find_first_not_of(' ') == std::string::npos && !b.empty() &&
               static_cast<unsigned char>(b[0]) >= 0xFE;
    };
    const bool amountsOpen =
        hundredths(argument(bound, "as_djje1")) == 0 && hundredths(argument(bound, "as_djje2")) == -100 &&
        hundredths(argument(bound, "as_djye1")) == 0 && hundredths(argument(bound, "as_djye2")) == -100;
    if (!open("as_khdm1", "as_khdm2") || !open("as_djdm1", "as_djdm2") || !amountsOpen ||
        dateArgument(bound, "as_djrq1") > 19000101000000 ||
        dateArgument(bound, "as_djrq2") < 20790606000000 || textArgument(bound, "as_zdr") != "%") {
        // The query below filters by none of these criteria, so narrower ones would give a
        // different list; the program ends instead.
        std::fprintf(stderr, "bench: the bare side lists every document only\n");
        std::exit(1);
    }
}

inline DocumentRows documentList(sqlite3* db, const Params& bound) {
    everyDocument(bound);
    // When set, documents whose npzid is not positive are left out.
    const bool withVoucher = argument(bound, "as_yzd").isLong() && argument(bound, "as_yzd").integer() == 1;
    // The initialisers follow the order of the members: three Names, then five empty ones from
    // groups to rows.
    DocumentRows out{Names(db, "SELECT cgysdm, cgysmc FROM sysc12"),
                     Names(db, "SELECT ckmdm, ckmmc FROM gl_km"),
                     Names(db, "SELECT czdr, cczymc FROM sys_czy"),
                     {},
                     {},
                     {},
                     {},
                     {}};
    {
        TextTable<std::int32_t> groupOf;
        Stmt q(db, "SELECT npzid, dpzrq, cpzzdm, npzh FROM gl_pz WHERE npzid > 0");
        while (q.row()) {
            const std::int64_t id = q.num(0);
            // The array grows to fit the id: id 5 in an empty array makes 6 slots, of which 0 to 4
            // stay absent. The condition npzid > 0 keeps the index valid.
            if (id >= static_cast<std::int64_t>(out.vouchers.size())) out.vouchers.resize(id + 1);
            bool added;
            // A group's text is stored once, and vouchers that share it share its index.
            std::int32_t& g = groupOf.at(q.text(2), q.bytes(2), added);
            if (added) {
                g = static_cast<std::int32_t>(out.groupNames.size());
                out.groupNames.push_back(out.groups.add(q.text(2), q.bytes(2)));
            }
            out.vouchers[id] = {true, g, packedDate(q.text(1), q.bytes(1)), q.num(3)};
        }
    }
    Stmt q(
        db,
        "SELECT id, cdjh, ddjrq, cdwdm, czymc, ckmdm, nje, nye, czdr, npzid, csfbs, cdydjbh, cdydjlx, lqcbs "
        "FROM acpb11c WHERE csfbs = ?1 ORDER BY cdwdm, ddjrq, id");
    q.bind(1, textArgument(bound, "as_sfbs"));
    LastLookUp supplier, account, preparer;
    auto text = [&](int i) { return out.texts.add(q.text(i), q.bytes(i)); };
    while (q.row()) {
        const std::int64_t npzid = q.num(9);
        // Skipped before any text is added, so the arena holds nothing for rows left out.
        if (withVoucher && npzid <= 0) continue;
        // The values follow the order of Row's members, not that of the SELECT, so a change to
        // either needs the column numbers here checked.
        out.rows.push_back({q.num(0), packedDate(q.text(2), q.bytes(2)), q.num(6), q.num(7), npzid, q.num(13),
                            text(1), text(3), text(4), text(5), text(8), text(10), text(11), text(12),
                            supplier.of(out.suppliers, q.text(3), q.bytes(3)),
                            account.of(out.accounts, q.text(5), q.bytes(5)),
                            preparer.of(out.operators, q.text(8), q.bytes(8))});
    }
    return out;
}

}  // namespace acp::bench::bare
