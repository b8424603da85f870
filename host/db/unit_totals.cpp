#include "host/db/unit_totals.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "host/db/procedure_params.h"
#include "host/db/result_layouts.h"
#include "host/db/text_map.h"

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

constexpr std::uint32_t kNoUnit = UINT32_MAX;

// How reading the books ended: summed; on cells the SQL answers otherwise than plain sums would
// (the plan leaves those books to it); on a statement that failed.
enum class Pass { Done, Irregular, Failed };

struct Units {
    std::vector<Value> codes, names;    // in code order
    TextMap<std::uint32_t> ofSupplier;  // a counted supplier's code -> its unit's place in codes
    std::string d1, d2;                 // just before the first month, just after the last
};

// Steps `sql`, giving each row to `row`. Each statement's first column checks that the row's cells
// hold the schema's types: a row where it does not, or one `row` refuses, leaves the books to the SQL.
template <class Row>
Pass eachRow(Transaction& t, const std::string& sql, const Params& bound, const std::vector<ValueType>& types,
             Row row) {
    auto c = t.select(sql, bound, types);
    if (!c) return Pass::Failed;
    while (c->next()) {
        const Value regular = c->get(0);
        if (!regular.isLong() || regular.integer() != 1 || !row(*c)) return Pass::Irregular;
    }
    return t.status().ok() ? Pass::Done : Pass::Failed;
}

std::string_view textAt(const Cursor& c, int column) {
    return c.lendText(column).bytes;
}

// The range's bounds, units and counted suppliers as the statement's own WITH clause forms them.
Pass readUnits(Transaction& t, std::string_view with, const Params& bound, Units& out) {
    const std::string head(with);
    Pass p = eachRow(t, head + "SELECT typeof(d1) = 'text' AND typeof(d2) = 'text', d1, d2 FROM opt", bound,
                     {VT::Long, VT::Text, VT::Text}, [&](const Cursor& c) {
                         out.d1 = textAt(c, 1);
                         out.d2 = textAt(c, 2);
                         return true;
                     });
    if (p != Pass::Done) return p;
    TextMap<std::uint32_t> byCode;
    p = eachRow(t, head + "SELECT typeof(code) = 'text', code, name FROM units ORDER BY code", bound,
                {VT::Long, VT::Text, VT::Text}, [&](const Cursor& c) {
                    byCode.add(textAt(c, 1), static_cast<std::uint32_t>(out.codes.size()));
                    out.codes.push_back(c.get(1));
                    out.names.push_back(c.get(2));
                    return true;
                });
    if (p != Pass::Done) return p;
    return eachRow(t,
                   head + "SELECT typeof(cgysdm) = 'text' AND typeof(code) = 'text', cgysdm, code FROM sup",
                   bound, {VT::Long, VT::Text, VT::Text}, [&](const Cursor& c) {
                       const std::uint32_t* unit = byCode.find(textAt(c, 2));
                       out.ofSupplier.add(textAt(c, 1), unit ? *unit : kNoUnit);
                       return true;
                   });
}

// The side's documents by number, as the number index holds them (with each one's id and supplier),
// walked alongside the settlements, which come in the same order: each number's owner, the document
// of that number with the lowest id, without a search per settlement.
class Owners {
  public:
    Owners(Transaction& t, const Params& bound, const Units& units)
        : t_(t),
          units_(units),
          c_(t.select("SELECT typeof(cdjh) = 'text' AND typeof(id) = 'integer' AND typeof(cdwdm) = 'text', "
                      "cdjh, id, cdwdm FROM acpb11c WHERE csfbs = :as_bs ORDER BY cdjh",
                      bound, {VT::Long, VT::Text, VT::Long, VT::Text})) {
        step();
    }
    // The unit of `number`'s owner; kNoUnit where the number has no document or its owner's supplier
    // is not counted. Numbers are asked in ascending order. nullopt where the documents cannot be
    // walked (a failed statement, a cell of another type).
    std::optional<std::uint32_t> unitOf(std::string_view number) {
        while (more_ && (!loaded_ || number_ < number)) load();
        if (broken_) return std::nullopt;
        return loaded_ && number_ == number ? unit_ : kNoUnit;
    }

  private:
    void step() {
        more_ = c_ && c_->next();
        if (!more_) {
            broken_ = broken_ || !c_ || !t_.status().ok();
            return;
        }
        const Value regular = c_->get(0);
        if (!regular.isLong() || regular.integer() != 1) {
            more_ = false;
            broken_ = true;
        }
    }
    // The group of documents of the next number; the cursor ends on the row after it.
    void load() {
        number_ = textAt(*c_, 1);
        std::int64_t lowest = c_->get(2).integer();
        std::string supplier(textAt(*c_, 3));
        for (step(); more_ && textAt(*c_, 1) == number_; step())
            if (const std::int64_t id = c_->get(2).integer(); id < lowest) {
                lowest = id;
                supplier = textAt(*c_, 3);
            }
        const std::uint32_t* unit = units_.ofSupplier.find(supplier);
        unit_ = unit ? *unit : kNoUnit;
        loaded_ = true;
    }
    Transaction& t_;
    const Units& units_;
    std::unique_ptr<Cursor> c_;
    bool more_ = false, loaded_ = false, broken_ = false;
    std::string number_;
    std::uint32_t unit_ = kNoUnit;
};

// Every movement of the units up to the end of the last month, given to `add` (unit, date text,
// debit, credit): the side's documents in their clustering order, then its valid settlements in
// document-number order, each counted for its number's owner.
template <class Add>
Pass readMovements(Transaction& t, std::string_view with, const Params& bound, const Units& units, Add add) {
    // While the movements' |debit| + |credit| add up within 64 bits, so does every sum the SQL forms of
    // them, in whatever order it adds; past that the SQL says what happens.
    std::int64_t magnitude = 0;
    auto counted = [&](std::uint32_t unit, std::string_view date, std::int64_t debit, std::int64_t credit) {
        if (debit == INT64_MIN || credit == INT64_MIN ||
            __builtin_add_overflow(magnitude, debit < 0 ? -debit : debit, &magnitude) ||
            __builtin_add_overflow(magnitude, credit < 0 ? -credit : credit, &magnitude))
            return false;
        return add(unit, date, debit, credit);
    };
    const std::string head(with);
    std::string supplier;  // the last document's: they come by supplier
    std::uint32_t unit = kNoUnit;
    // The unary plus keeps the planner on the clustering key: the date index would fetch each
    // document's supplier and amount by a search.
    const Pass p = eachRow(
        t,
        head +
            "SELECT typeof(d.ddjrq) = 'text' AND typeof(d.cdwdm) = 'text' AND typeof(d.nje) = 'integer', "
            "d.ddjrq, d.cdwdm, d.nje FROM acpb11c d "
            "WHERE d.csfbs = :as_bs AND +d.ddjrq <= (SELECT d2 FROM opt)",
        bound, {VT::Long, VT::Text, VT::Text, VT::Long}, [&](const Cursor& c) {
            if (const std::string_view code = textAt(c, 2); code != supplier) {
                supplier = code;
                const std::uint32_t* found = units.ofSupplier.find(code);
                unit = found ? *found : kNoUnit;
            }
            return unit == kNoUnit || counted(unit, textAt(c, 1), 0, c.get(3).integer());
        });
    if (p != Pass::Done) return p;
    Owners owners(t, bound, units);
    std::string number;  // the last settlement's: they come by number
    std::optional<std::uint32_t> owner;
    return eachRow(t,
                   head +
                       "SELECT typeof(s.cdjh) = 'text' AND typeof(s.djzrq) = 'text' AND typeof(s.njfje) = "
                       "'integer' AND typeof(s.ndfje) = 'integer', s.cdjh, s.djzrq, s.njfje, s.ndfje "
                       "FROM acpb02 s WHERE s.csfbs = :as_bs AND s.czcbs = '0' "
                       "AND s.djzrq <= (SELECT d2 FROM opt) ORDER BY s.cdjh",
                   bound, {VT::Long, VT::Text, VT::Text, VT::Long, VT::Long}, [&](const Cursor& c) {
                       if (const std::string_view n = textAt(c, 1); n != number || !owner) {
                           number = n;
                           owner = owners.unitOf(n);
                       }
                       // Documents that cannot be walked leave the books to the SQL.
                       return owner && (*owner == kNoUnit || counted(*owner, textAt(c, 2), c.get(3).integer(),
                                                                     c.get(4).integer()));
                   });
}

// Rows held in memory.
class RowsCursor final : public Cursor {
  public:
    RowsCursor(std::vector<std::vector<Value>> rows, int columns)
        : rows_(std::move(rows)), columns_(columns) {}
    bool next() override {
        if (at_ == rows_.size()) return false;
        ++at_;
        return true;
    }
    int columnCount() const override { return columns_; }
    Value get(int column) const override {
        if (at_ == 0 || column < 0 || column >= columns_) return {};
        return rows_[at_ - 1][static_cast<std::size_t>(column)];
    }
    LentText lendText(int column) const override {
        if (at_ == 0 || column < 0 || column >= columns_) return {};
        const Value& v = rows_[at_ - 1][static_cast<std::size_t>(column)];
        if (v.isText()) return {LentText::Text, v.text()};
        return v.isNull() ? LentText{LentText::Null, {}} : LentText{};
    }

  private:
    std::vector<std::vector<Value>> rows_;
    int columns_;
    std::size_t at_ = 0;  // 1 + the current row
};

Value amount(std::int64_t hundredths) {
    return Decimal(hundredths, 2);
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

std::string fourDigits(int year) {
    std::string s = std::to_string(year);
    return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

}  // namespace

std::unique_ptr<Cursor> balanceInMemory(Transaction& t, std::string_view units, std::string_view sql,
                                        const Params& bound, const std::vector<ValueType>& types) {
    const std::optional<std::int64_t> low = hundredths(boundArgument(bound, "as_ye1")),
                                      high = hundredths(boundArgument(bound, "as_ye2"));
    if (types != resultTypes(kAcr403Result) || !low || !high) return t.select(sql, bound, types);
    struct Totals {
        std::int64_t opening = 0, debit = 0, credit = 0, movements = 0;
    };
    Units u;
    std::vector<Totals> totals;
    Pass p = readUnits(t, units, bound, u);
    if (p == Pass::Done) {
        totals.resize(u.codes.size());
        p = readMovements(
            t, units, bound, u,
            [&](std::uint32_t unit, std::string_view date, std::int64_t debit, std::int64_t credit) {
                Totals& x = totals[unit];
                if (date < u.d1) x.opening += credit - debit;
                if (date > u.d1) {
                    x.debit += debit;
                    x.credit += credit;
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
    struct Sums {
        std::int64_t debit = 0, credit = 0;
    };
    // Per unit and month, keyed by unit << 20 | yyyymm, so that the keys sort by unit, then month.
    std::unordered_map<std::uint64_t, Sums> months;
    std::uint64_t lastKey = UINT64_MAX;
    Sums* lastSums = nullptr;  // the documents come by supplier and date: their month repeats
    Units u;
    Pass p = readUnits(t, units, bound, u);
    if (p == Pass::Done)
        p = readMovements(
            t, units, bound, u,
            [&](std::uint32_t unit, std::string_view date, std::int64_t debit, std::int64_t credit) {
                const std::optional<int> month = monthOf(date);
                if (!month) return false;
                const std::uint64_t key = std::uint64_t{unit} << 20 | static_cast<std::uint64_t>(*month);
                if (key != lastKey) {
                    lastKey = key;
                    lastSums = &months[key];
                }
                lastSums->debit += debit;
                lastSums->credit += credit;
                return true;
            });
    if (p == Pass::Failed) return nullptr;
    if (p == Pass::Irregular) return t.select(sql, bound, types);
    std::vector<std::pair<std::uint64_t, Sums>> sorted(months.begin(), months.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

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
    std::vector<std::pair<int, std::int64_t>> yearEnds;  // a unit's years and their last balances
    auto from = sorted.begin();
    for (std::size_t unit = 0; unit < u.codes.size(); ++unit) {
        auto to = from;
        while (to != sorted.end() && (to->first >> 20) == unit) ++to;
        auto month = [](const auto& e) { return static_cast<int>(e.first & 0xFFFFF); };
        std::int64_t balance = 0;
        auto within = from;
        for (; within != to && month(*within) < *first; ++within)
            balance += within->second.credit - within->second.debit;
        row(unit, "0", *open, *first / 100, 0, balance, 0, 0);
        yearEnds.clear();
        for (auto e = within; e != to; ++e) {
            const int ym = month(*e);
            balance += e->second.credit - e->second.debit;
            row(unit, "1", fourDigits(ym / 100), ym / 100, ym % 100, balance, e->second.debit,
                e->second.credit);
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
        from = to;
    }
    return std::make_unique<RowsCursor>(std::move(rows), static_cast<int>(std::size(kAcr402Result)));
}

}  // namespace acp::db
