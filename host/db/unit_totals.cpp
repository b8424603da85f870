#include "host/db/unit_totals.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "host/db/procedure_params.h"
#include "host/db/result_layouts.h"
#include "host/db/unit_movements.h"

namespace acp::db {
namespace {

using VT = ValueType;

// The places of the result columns, by their names in the procedures' layouts.
constexpr int ledgerAt(std::string_view name) {
    return columnIndex(kAcr402Result, name);
}
constexpr int kKind = ledgerAt("csx"), kLabel = ledgerAt("njzn1"), kYear = ledgerAt("njzn"),
              kMonth = ledgerAt("njzy"), kLedgerCode = ledgerAt("cdwdm"), kLedgerName = ledgerAt("cgysmc"),
              kLedgerBalance = ledgerAt("nqmye"), kLedgerDebit = ledgerAt("njfje"),
              kLedgerCredit = ledgerAt("ndfje");
static_assert(kAcr402Result[kKind].type == VT::Text && kAcr402Result[kLabel].type == VT::Text &&
                  kAcr402Result[kYear].type == VT::Long && kAcr402Result[kMonth].type == VT::Long &&
                  kAcr402Result[kLedgerCode].type == VT::Text &&
                  kAcr402Result[kLedgerName].type == VT::Text &&
                  kAcr402Result[kLedgerBalance].type == VT::Decimal &&
                  kAcr402Result[kLedgerDebit].type == VT::Decimal &&
                  kAcr402Result[kLedgerCredit].type == VT::Decimal,
              "the ledger's cells as the plan forms them");

constexpr int balanceAt(std::string_view name) {
    return columnIndex(kAcr403Result, name);
}
constexpr int kCode = balanceAt("cdwdm"), kName = balanceAt("cdwmc"), kDebit = balanceAt("njfje"),
              kCredit = balanceAt("ndfje"), kClosing = balanceAt("nqmye"), kOpening = balanceAt("nqcye"),
              kMovements = balanceAt("nfsbs");
static_assert(kAcr403Result[kCode].type == VT::Text && kAcr403Result[kName].type == VT::Text &&
                  kAcr403Result[kDebit].type == VT::Decimal && kAcr403Result[kCredit].type == VT::Decimal &&
                  kAcr403Result[kClosing].type == VT::Decimal &&
                  kAcr403Result[kOpening].type == VT::Decimal && kAcr403Result[kMovements].type == VT::Long,
              "the balance report's cells as the plan forms them");

// The units of the statement's WITH clause and the first bound of its range, just before the first
// month, as it forms them.
Pass readUnitsFrom(Transaction& t, std::string_view with, const Params& bound, Units& units,
                   std::string& d1) {
    const Pass p =
        eachRow(t, std::string(with) + "SELECT d1 FROM opt", bound, {VT::Text}, 1, [&](const Row& r) {
            d1 = r.text(0);
            return true;
        });
    return p == Pass::Done ? readUnits(t, with, bound, false, units) : p;
}

// The procedures' movements: those of the side :as_bs up to the end of the last month.
const Books& unitBooks() {
    static const Books b{":as_bs", "+d.ddjrq <= (SELECT d2 FROM opt)", "s.djzrq <= (SELECT d2 FROM opt)",
                         "acpb02"};
    return b;
}

// A month argument of six digits (yyyymm) as a number; nullopt for any other.
std::optional<int> sixDigits(const Value* v) {
    if (!v || !v->isText() || v->text().size() != 6) return std::nullopt;
    int n = 0;
    for (const char c : v->text()) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The month (yyyymm) of a date text, as the SQL cuts it from the first seven characters; nullopt
// where those are not "yyyy?mm" in plain bytes, which the SQL would cut otherwise.
std::optional<int> monthOf(std::string_view date) {
    if (date.size() < 7 || static_cast<unsigned char>(date[4]) >= 0x80) return std::nullopt;
    int n = 0;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6}) {
        if (date[i] < '0' || date[i] > '9') return std::nullopt;
        n = n * 10 + (date[i] - '0');
    }
    return n;
}

// An amount argument in hundredths, as it is bound; nullopt for one the plan leaves to the SQL.
std::optional<std::int64_t> hundredths(const Value* v) {
    if (!v || !v->isDecimal()) return std::nullopt;
    const Decimal d = v->decimal().rescaledHalfAwayOrOverflow(2);
    if (d.isOverflow()) return std::nullopt;
    return d.units();
}

// A closing-balance bound in hundredths: a null one leaves its side open (`open`); nullopt for one
// the plan leaves to the SQL.
std::optional<std::int64_t> balanceBound(const Value* v, std::int64_t open) {
    if (v && v->isNull()) return open;
    return hundredths(v);
}

std::string fourDigits(int year) {
    std::string s = std::to_string(year);
    return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

// The ledger's sums per unit and month of the range: a column per month met, holding a slot per
// unit, so that each movement adds at a place it computes. Settlements come by number, in no order
// of unit or month: a search per settlement (a hash table's) cost a fifth of the ledger's time.
class MonthSums {
  public:
    struct Sums {
        std::int64_t debit = 0, credit = 0;
        bool moved = false;
    };
    // Months as yyyymm from `first` to `last`.
    MonthSums(int first, int last)
        : first_(first), columnOf_(static_cast<std::size_t>(last - first + 1), -1) {}
    // Adds a movement of `unit` (one of `units`) in `month`. false for a month past the last (a date
    // the range's end compares otherwise than its month) or where the months met would hold more
    // slots than the plan keeps: those books are left to the SQL.
    bool add(std::uint32_t unit, int month, std::int64_t debit, std::int64_t credit, std::size_t units) {
        const auto at = static_cast<std::size_t>(month - first_);
        if (at >= columnOf_.size()) return false;
        if (columnOf_[at] < 0) {
            if ((columns_.size() + 1) * units > kMaxSlots) return false;
            columnOf_[at] = static_cast<int>(columns_.size());
            columns_.emplace_back(units);
            monthOf_.push_back(month);
        }
        // The slot is fetched now and added to a few movements later, when it is in the cache.
        Sums* s = &columns_[static_cast<std::size_t>(columnOf_[at])][unit];
        __builtin_prefetch(s, 1);
        Pending& p = pending_[added_++ % kAhead];
        if (p.sums) p.apply();
        p = {s, debit, credit};
        return true;
    }
    // Adds the movements still pending; before the sums are read.
    void finish() {
        for (Pending& p : pending_)
            if (p.sums) p.apply();
        pending_ = {};
    }
    // The months met in ascending order, each with its column.
    std::vector<std::pair<int, std::size_t>> months() const {
        std::vector<std::pair<int, std::size_t>> out;
        for (std::size_t c = 0; c < monthOf_.size(); ++c) out.emplace_back(monthOf_[c], c);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The sums of `unit` in the month of `column`; nullptr where it has no movement then.
    const Sums* at(std::size_t column, std::size_t unit) const {
        const Sums& s = columns_[column][unit];
        return s.moved ? &s : nullptr;
    }

  private:
    // A movement not yet added to its slot. Settlements come in no order of unit or month: past a
    // few thousand units the slots are larger than the processor's cache, and each waited for memory.
    struct Pending {
        Sums* sums = nullptr;
        std::int64_t debit = 0, credit = 0;
        void apply() const {
            sums->debit += debit;
            sums->credit += credit;
            sums->moved = true;
        }
    };
    static constexpr std::size_t kMaxSlots = std::size_t{1} << 22, kAhead = 16;
    std::array<Pending, kAhead> pending_{};
    std::size_t added_ = 0;
    int first_;
    std::vector<int> columnOf_;  // per month of the range, its column or -1
    std::vector<std::vector<Sums>> columns_;
    std::vector<int> monthOf_;  // per column
};

}  // namespace

std::unique_ptr<Cursor> balanceInMemory(Transaction& t, std::string_view units, std::string_view sql,
                                        const Params& bound, const std::vector<ValueType>& types) {
    const std::optional<std::int64_t> low = balanceBound(boundArgument(bound, "as_ye1"), INT64_MIN),
                                      high = balanceBound(boundArgument(bound, "as_ye2"), INT64_MAX);
    if (types != resultTypes(kAcr403Result) || !low || !high) return t.select(sql, bound, types);
    struct Totals {
        std::int64_t opening = 0, debit = 0, credit = 0, movements = 0;
    };
    Units u;
    std::string d1;
    std::vector<Totals> totals;
    Pass p = readUnitsFrom(t, units, bound, u, d1);
    if (p == Pass::Done) {
        totals.resize(u.codes.size());
        p = readMovements(t, units, bound, u, unitBooks(), [&](const Movement& m) {
            Totals& x = totals[m.unit];
            if (m.date < d1) x.opening += m.credit - m.debit;
            if (m.date > d1) {
                x.debit += m.debit;
                x.credit += m.credit;
                ++x.movements;
            }
            return true;
        });
    }
    if (p == Pass::Failed) return nullptr;
    if (p == Pass::Irregular) return t.select(sql, bound, types);
    std::vector<std::vector<Value>> rows;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        const Totals& x = totals[i];
        const std::int64_t closing = x.opening + x.credit - x.debit;
        if (closing < *low || closing > *high) continue;
        std::vector<Value>& row = rows.emplace_back(std::size(kAcr403Result));
        row[kCode] = u.codes[i];
        row[kName] = u.names[i];
        row[kDebit] = amount(x.debit);
        row[kCredit] = amount(x.credit);
        row[kClosing] = amount(closing);
        row[kOpening] = amount(x.opening);
        row[kMovements] = x.movements;
    }
    return std::make_unique<RowsCursor>(std::move(rows), static_cast<int>(std::size(kAcr403Result)));
}

std::unique_ptr<Cursor> ledgerInMemory(Transaction& t, std::string_view units, std::string_view sql,
                                       const Params& bound, const std::vector<ValueType>& types) {
    const std::optional<int> first = sixDigits(boundArgument(bound, "as_rq1")),
                             last = sixDigits(boundArgument(bound, "as_rq2"));
    const Value *open = boundArgument(bound, "k_open"), *year = boundArgument(bound, "k_year"),
                *yearTo = boundArgument(bound, "k_year_to"), *monthEnd = boundArgument(bound, "k_month_end");
    if (types != resultTypes(kAcr402Result) || !first || !last || !open || !year || !yearTo || !monthEnd ||
        !year->isText() || !yearTo->isText() || !monthEnd->isText())
        return t.select(sql, bound, types);
    Units u;
    MonthSums sums(*first, *last);
    std::vector<std::int64_t> opening;  // per unit, the months before the first
    Pass p = readUnits(t, units, bound, false, u);
    if (p == Pass::Done) {
        opening.resize(u.codes.size());
        p = readMovements(t, units, bound, u, unitBooks(), [&](const Movement& m) {
            const std::optional<int> month = monthOf(m.date);
            if (!month) return false;
            if (*month >= *first) return sums.add(m.unit, *month, m.debit, m.credit, u.codes.size());
            opening[m.unit] += m.credit - m.debit;
            return true;
        });
    }
    if (p == Pass::Failed) return nullptr;
    if (p == Pass::Irregular) return t.select(sql, bound, types);
    sums.finish();

    const int lastYear = *last / 100, lastMonth = *last % 100;
    std::vector<std::vector<Value>> rows;
    auto row = [&](std::size_t unit, const char* kind, Value label, int y, int m, std::int64_t balance,
                   std::int64_t debit, std::int64_t credit) {
        std::vector<Value>& r = rows.emplace_back(std::size(kAcr402Result));
        r[kKind] = std::string(kind);
        r[kLabel] = std::move(label);
        r[kYear] = static_cast<std::int64_t>(y);
        r[kMonth] = static_cast<std::int64_t>(m);
        r[kLedgerCode] = u.codes[unit];
        r[kLedgerName] = u.names[unit];
        r[kLedgerBalance] = amount(balance);
        r[kLedgerDebit] = amount(debit);
        r[kLedgerCredit] = amount(credit);
    };
    const std::vector<std::pair<int, std::size_t>> months = sums.months();
    std::vector<std::pair<int, std::int64_t>> yearEnds;  // a unit's years and their last balances
    for (std::size_t unit = 0; unit < u.codes.size(); ++unit) {
        std::int64_t balance = opening[unit];
        row(unit, "0", *open, *first / 100, 0, balance, 0, 0);
        yearEnds.clear();
        for (const auto& [ym, column] : months) {
            const MonthSums::Sums* e = sums.at(column, unit);
            if (!e) continue;
            balance += e->credit - e->debit;
            row(unit, "1", fourDigits(ym / 100), ym / 100, ym % 100, balance, e->debit, e->credit);
            if (yearEnds.empty() || yearEnds.back().first != ym / 100)
                yearEnds.emplace_back(ym / 100, balance);
            else
                yearEnds.back().second = balance;
        }
        for (const auto& [y, end] : yearEnds) {
            const std::string label =
                fourDigits(y) + (y == lastYear && lastMonth != 12
                                     ? yearTo->text() + std::to_string(lastMonth) + monthEnd->text()
                                     : year->text());
            row(unit, "2", label, y, 0, end, 0, 0);
        }
    }
    return std::make_unique<RowsCursor>(std::move(rows), static_cast<int>(std::size(kAcr402Result)));
}

}  // namespace acp::db
