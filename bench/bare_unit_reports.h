#pragma once
// The per-unit reports the cheapest known way, for the bare side of the inquiries' benchmark: the
// side's documents once in their clustering order, then its valid settlements once in
// document-number order, each movement added to its unit (and month) in flat arrays; a settlement
// finds its document's owner in the documents' number index, walked in the same order.
#include "bench/bare_passes.h"

namespace acp::bench::bare {

inline std::string fourDigits(int year) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", year);
    return b;
}

// pr_acr402_01 for supplier units: an opening row per unit, a row per month with movements (the
// balance at its end), a row per year (the balance at its last month).
struct LedgerRows {
    struct Row {
        char kind;
        int year, month;
        std::int32_t unit;
        std::int64_t balance, debit, credit;
    };
    Units units;
    Paged<Row> rows;
    std::string open, year, yearTo, monthEnd;
    int lastYear = 0, lastMonth = 0;

    RowSum checksum() const {
        return checksumOf(rows, [this](RowHash& h, const Row& r) {
            h.text(&r.kind, 1);
            if (r.kind == '0')
                h.text(open);
            else if (r.kind == '1')
                h.text(fourDigits(r.year));
            else
                h.text(fourDigits(r.year) + (r.year == lastYear && lastMonth != 12
                                                 ? yearTo + std::to_string(lastMonth) + monthEnd
                                                 : year));
            h.number(r.year);
            h.number(r.month);
            units.hash(h, r.unit);
            h.number(r.balance);
            h.number(r.debit);
            h.number(r.credit);
        });
    }
};

// Supplier units only: the class kind groups by another key.
inline void supplierUnits(const Params& bound) {
    if (textArgument(bound, "as_dx1") == textArgument(bound, "k_class")) {
        std::fprintf(stderr, "bench: the bare side sums supplier units only\n");
        std::exit(1);
    }
}

inline LedgerRows ledger(sqlite3* db, const Params& bound) {
    supplierUnits(bound);
    const std::string side = textArgument(bound, "as_bs");
    const int first = std::atoi(textArgument(bound, "as_rq1").c_str());
    const int last = std::atoi(textArgument(bound, "as_rq2").c_str());
    LedgerRows out{Units(db, textArgument(bound, "as_dm1"), textArgument(bound, "as_dm2")),
                   {},
                   textArgument(bound, "k_open"),
                   textArgument(bound, "k_year"),
                   textArgument(bound, "k_year_to"),
                   textArgument(bound, "k_month_end"),
                   last / 100,
                   last % 100};
    auto index = [](int ym) { return (ym / 100) * 12 + ym % 100 - 1; };
    const int months = std::max(0, index(last) - index(first) + 1);
    struct Cell {
        std::int64_t debit = 0, credit = 0;
        std::int32_t movements = 0;
    };
    const std::size_t n = out.units.size();
    std::vector<Cell> cells(n * static_cast<std::size_t>(months));
    std::vector<std::int64_t> opening(n);
    auto add = [&](std::int32_t unit, const char* date, std::int64_t debit, std::int64_t credit) {
        const int ym = monthOf(date);
        if (ym > last) return;
        if (ym < first) {
            opening[unit] += credit - debit;
            return;
        }
        Cell& c = cells[static_cast<std::size_t>(unit) * months + (index(ym) - index(first))];
        c.debit += debit;
        c.credit += credit;
        ++c.movements;
    };
    movementsPass(db, side, out.units, add);
    for (std::size_t u = 0; u < n; ++u) {
        const auto unit = static_cast<std::int32_t>(u);
        std::int64_t balance = opening[u];
        out.rows.push_back({'0', first / 100, 0, unit, balance, 0, 0});
        const std::size_t yearRows = out.rows.size();
        for (int m = 0; m < months; ++m) {
            const Cell& c = cells[u * months + m];
            if (c.movements == 0) continue;
            balance += c.credit - c.debit;
            const int at = index(first) + m;
            out.rows.push_back({'1', at / 12, at % 12 + 1, unit, balance, c.debit, c.credit});
        }
        // A year row per year with month rows, after them: the balance at the year's last one.
        for (std::size_t i = yearRows, end = out.rows.size(); i < end; ++i)
            if (i + 1 == end || out.rows[i + 1].year != out.rows[i].year)
                out.rows.push_back({'2', out.rows[i].year, 0, unit, out.rows[i].balance, 0, 0});
    }
    return out;
}

// pr_acr403_01 for supplier units: per unit the opening balance, the debits, credits and number of
// movements within the months, and the closing balance, for the closing balances in range.
struct BalanceRows {
    struct Row {
        std::int32_t unit;
        std::int64_t debit, credit, closing, opening, movements;
    };
    Units units;
    Paged<Row> rows;

    RowSum checksum() const {
        return checksumOf(rows, [this](RowHash& h, const Row& r) {
            units.hash(h, r.unit);
            for (std::int64_t v : {r.debit, r.credit, r.closing, r.opening, r.movements}) h.number(v);
        });
    }
};

inline BalanceRows balance(sqlite3* db, const Params& bound) {
    supplierUnits(bound);
    const std::string side = textArgument(bound, "as_bs");
    const int first = std::atoi(textArgument(bound, "as_rq1").c_str());
    const int last = std::atoi(textArgument(bound, "as_rq2").c_str());
    // A null bound leaves its side open.
    auto limit = [&bound](const char* name, std::int64_t open) {
        const Value& v = argument(bound, name);
        return v.isNull() ? open : hundredths(v);
    };
    const std::int64_t low = limit("as_ye1", INT64_MIN), high = limit("as_ye2", INT64_MAX);
    BalanceRows out{Units(db, textArgument(bound, "as_dm1"), textArgument(bound, "as_dm2")), {}};
    struct Totals {
        std::int64_t opening = 0, debit = 0, credit = 0, movements = 0;
    };
    std::vector<Totals> totals(out.units.size());
    auto add = [&](std::int32_t unit, const char* date, std::int64_t debit, std::int64_t credit) {
        const int ym = monthOf(date);
        if (ym > last) return;
        Totals& t = totals[unit];
        if (ym < first) {
            t.opening += credit - debit;
        } else {
            t.debit += debit;
            t.credit += credit;
            ++t.movements;
        }
    };
    movementsPass(db, side, out.units, add);
    for (std::size_t u = 0; u < totals.size(); ++u) {
        const Totals& t = totals[u];
        const std::int64_t closing = t.opening + t.credit - t.debit;
        if (closing >= low && closing <= high)
            out.rows.push_back(
                {static_cast<std::int32_t>(u), t.debit, t.credit, closing, t.opening, t.movements});
    }
    return out;
}

// The aged payables of supplier units (d_acp404_01): per unit the open balance at the as-of date
// and its six age bands. A settlement ages with its document, or by its own date when the document
// is dated after the as-of date.
struct AgingRows {
    Units units;
    std::vector<std::int64_t> bands;  // per unit: the whole balance, then bands 1 to 6

    RowSum checksum() const {
        RowSum out;
        for (std::size_t u = 0; u < units.size(); ++u) {
            RowHash h;
            units.hash(h, static_cast<std::int32_t>(u));
            for (int b = 0; b < 7; ++b) h.number(bands[u * 7 + b]);
            out.add(h);
        }
        return out;
    }
};

inline AgingRows aging(sqlite3* db, const Params& bound) {
    std::int64_t starts[6];  // the day after the as-of date (INT64_MAX: none), the first days of bands 1 to 5
    for (int i = 0; i < 6; ++i) starts[i] = dateArgument(bound, ("as_rq" + std::to_string(i)).c_str());
    AgingRows out{Units(db, textArgument(bound, "as_dm1"), textArgument(bound, "as_dm2")), {}};
    out.bands.assign(out.units.size() * 7, 0);
    auto add = [&](std::int32_t unit, std::int64_t agedOn, std::int64_t amount) {
        if (unit < 0 || agedOn >= starts[0]) return;
        std::int64_t* b = &out.bands[static_cast<std::size_t>(unit) * 7];
        b[0] += amount;
        for (int band = 1; band <= 5; ++band)
            if (agedOn >= starts[band] && agedOn < starts[band - 1]) b[band] += amount;
        if (agedOn < starts[5]) b[6] += amount;
    };
    documentsPass(db, "2", out.units,
                  [&](std::int32_t unit, const char* date, std::uint32_t bytes, std::int64_t amount) {
                      add(unit, packedDate(date, bytes), amount);
                  });
    settlementsPass(
        db, "2", out.units,
        [&](const Owner* o, const char* date, std::uint32_t bytes, std::int64_t debit, std::int64_t credit) {
            const std::int64_t on = packedDate(date, bytes);
            if (!o || on >= starts[0]) return;
            add(o->unit, o->date < starts[0] ? o->date : on, credit - debit);
        });
    return out;
}

}  // namespace acp::bench::bare
