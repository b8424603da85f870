#pragma once
// The movements of a side's units read in one pass, for the reports summed in memory (the ledger,
// the balance report, the aged payables): the documents once in their clustering order, then the
// valid settlements once in document-number order, each counted for its number's owner, the
// document of that number with the lowest id, found by walking the number index beside them.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/db/stored_cells.h"
#include "host/db/text_map.h"
#include "host/runtime/transaction.h"

namespace acp::db {

inline constexpr std::uint32_t kNoUnit = UINT32_MAX;

// How reading the books ended: summed; on cells the SQL answers otherwise than plain sums would
// (the plan leaves those books to it); on a statement that failed.
enum class Pass { Done, Irregular, Failed };

struct Units {
    std::vector<Value> codes, names;    // in code order
    TextMap<std::uint32_t> ofSupplier;  // a counted supplier's code -> its unit's place in codes
};

// A row of a statement the plans step: its first cells as stored, its cursor for any other.
struct Row {
    const Cursor& cursor;
    std::span<const StoredCell> cells;
    std::string_view text(std::size_t i) const { return cells[i].text; }
    std::int64_t integer(std::size_t i) const { return cells[i].integer; }
};

// Steps `sql`, giving each row to `row`. The row's first `checked` cells must be stored as their
// declared types (text, integer), as the sums read them: a row where one is not, or one `row`
// refuses, leaves the books to the SQL.
template <class Each>
Pass eachRow(Transaction& t, const std::string& sql, const Params& bound, const std::vector<ValueType>& types,
             std::size_t checked, Each row) {
    auto c = t.select(sql, bound, types);
    if (!c) return Pass::Failed;
    const StoredCells* stored = storedCells(*c);
    if (!stored) return Pass::Irregular;
    const std::span<const ValueType> checks(types.data(), checked);
    std::vector<StoredCell> cells(checked);
    const Row r{*c, cells};
    while (c->next())
        if (!stored->read(checks, cells) || !row(r)) return Pass::Irregular;
    return t.status().ok() ? Pass::Done : Pass::Failed;
}

// The units of a statement's WITH clause `with`: units(code, name), and the suppliers they count,
// sup(cgysdm, code), or where `suppliersAreUnits` each unit's own code.
Pass readUnits(Transaction& t, std::string_view with, const Params& bound, bool suppliersAreUnits,
               Units& out);

// What is read of a side's books, as SQL over the documents d and the settlements s.
struct Books {
    std::string side;             // the side's code: a parameter or a literal
    std::string documentsUpTo;    // a condition on +d.ddjrq (the plus keeps the clustering key)
    std::string settlementsUpTo;  // a condition on s.djzrq
    std::string settlements;      // the table or view of the settlements
};

// A movement of a unit: a document (a credit of its amount on its date) or a valid settlement (a
// debit and a credit on its own date) of the document that owns it.
struct Movement {
    std::uint32_t unit;
    std::string_view date;      // the movement's own
    std::string_view document;  // the date of its document (a document's own)
    std::int64_t debit, credit;
};

// The side's documents by number, as the number index holds them (with each one's id, supplier and
// date), walked alongside the settlements, which come in the same order: each number's owner, the
// document of that number with the lowest id, without a search per settlement.
class Owners {
  public:
    Owners(Transaction& t, const Params& bound, const Units& units, std::string_view side);
    struct Owner {
        std::uint32_t unit;     // kNoUnit where the owner's supplier is not counted
        std::string_view date;  // valid until the next call
    };
    // The owner of `number` (unit kNoUnit where the number has no document). Numbers are asked in
    // ascending order. nullopt where the documents cannot be walked (a failed statement, a cell of
    // another type).
    std::optional<Owner> of(std::string_view number);

  private:
    struct Group {                           // the documents of a number
        std::string number, supplier, date;  // the owner's supplier and date
        std::uint32_t unit = kNoUnit;
    };
    static constexpr std::size_t kBatch = 64;
    void step();
    void fill();
    Transaction& t_;
    const Units& units_;
    std::unique_ptr<Cursor> c_;
    const StoredCells* stored_ = nullptr;
    std::array<StoredCell, 4> cells_;  // the current row's number, id, supplier and date
    bool more_ = false, broken_ = false;
    std::vector<Group> batch_;
    std::size_t filled_ = 0, next_ = 0;  // the groups read, the first not yet passed
};

// While the movements' |debit| + |credit| add up within 64 bits, so does every sum the SQL forms of
// them, in whatever order it adds; past that the SQL says what happens.
class Magnitude {
  public:
    bool add(std::int64_t debit, std::int64_t credit) {
        return debit != INT64_MIN && credit != INT64_MIN &&
               !__builtin_add_overflow(total_, debit < 0 ? -debit : debit, &total_) &&
               !__builtin_add_overflow(total_, credit < 0 ? -credit : credit, &total_);
    }

  private:
    std::int64_t total_ = 0;
};

// Every movement of the units within `books`, given to `add` (which returns false for one the plan
// cannot sum): the side's documents in their clustering order, then its valid settlements in
// document-number order.
template <class Add>
Pass readMovements(Transaction& t, std::string_view with, const Params& bound, const Units& units,
                   const Books& books, Add add) {
    using VT = ValueType;
    Magnitude magnitude;
    const std::string head(with);
    std::string supplier;  // the last document's: they come by supplier
    std::uint32_t unit = kNoUnit;
    const Pass p =
        eachRow(t,
                head + "SELECT d.ddjrq, d.cdwdm, d.nje FROM acpb11c d WHERE d.csfbs = " + books.side +
                    " AND " + books.documentsUpTo,
                bound, {VT::Text, VT::Text, VT::Long}, 3, [&](const Row& r) {
                    if (const std::string_view code = r.text(1); code != supplier) {
                        supplier = code;
                        const std::uint32_t* found = units.ofSupplier.find(code);
                        unit = found ? *found : kNoUnit;
                    }
                    if (unit == kNoUnit) return true;
                    const std::int64_t amount = r.integer(2);
                    const std::string_view date = r.text(0);
                    return magnitude.add(0, amount) && add(Movement{unit, date, date, 0, amount});
                });
    if (p != Pass::Done) return p;
    Owners owners(t, bound, units, books.side);
    std::string number;  // the last settlement's: they come by number
    std::optional<Owners::Owner> owner;
    return eachRow(t,
                   head + "SELECT s.cdjh, s.djzrq, s.njfje, s.ndfje FROM " + books.settlements +
                       " s WHERE s.csfbs = " + books.side + " AND s.czcbs = '0' AND " +
                       books.settlementsUpTo + " ORDER BY s.cdjh",
                   bound, {VT::Text, VT::Text, VT::Long, VT::Long}, 4, [&](const Row& r) {
                       if (const std::string_view n = r.text(0); n != number || !owner) {
                           number = n;
                           owner = owners.of(n);
                       }
                       // Documents that cannot be walked leave the books to the SQL.
                       if (!owner) return false;
                       if (owner->unit == kNoUnit) return true;
                       const std::int64_t debit = r.integer(2), credit = r.integer(3);
                       return magnitude.add(debit, credit) &&
                              add(Movement{owner->unit, r.text(1), owner->date, debit, credit});
                   });
}

// Rows held in memory.
class RowsCursor final : public Cursor {
  public:
    RowsCursor(std::vector<std::vector<Value>> rows, int columns)
        : rows_(std::move(rows)), columns_(columns) {}
    bool next() override;
    int columnCount() const override { return columns_; }
    Value get(int column) const override;
    LentText lendText(int column) const override;

  private:
    std::vector<std::vector<Value>> rows_;
    int columns_;
    std::size_t at_ = 0;  // 1 + the current row
};

// An amount of hundredths as the result cells hold it.
inline Value amount(std::int64_t hundredths) {
    return Decimal(hundredths, 2);
}

}  // namespace acp::db
