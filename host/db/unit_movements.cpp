/*
 * Builds the lookup from suppliers to units, then merges documents with settlements by walking
 * both in number order. readUnits fills Units first, because Owners resolves each document's
 * supplier through it. Owners keeps its cursor one row ahead: step() loads a row, fill() folds
 * rows into a batch of groups, and of() moves forward through that batch, never back. RowsCursor
 * is separate and serves finished rows from memory.
 */
#include "host/db/unit_movements.h"

namespace acp::db {
namespace {

// A document's number, id, supplier and date, as the number index holds them.
const std::vector<ValueType> kOwnerCells{ValueType::Text, ValueType::Long, ValueType::Text, ValueType::Text};

}  // namespace

Pass readUnits(Transaction& t, std::string_view with, const Params& bound, bool suppliersAreUnits,
               Units& out) {
    using VT = ValueType;
    const std::string head(with);
    TextMap<std::uint32_t> byCode;
    // Only the code is checked as stored, since the name is merely copied through the cursor.
    Pass p = eachRow(t, head + "SELECT code, name FROM units ORDER BY code", bound, {VT::Text, VT::Text}, 1,
                     [&](const Row& r) {
                         const auto unit = static_cast<std::uint32_t>(out.codes.size());
                         byCode.add(r.text(0), unit);
                         if (suppliersAreUnits) out.ofSupplier.add(r.text(0), unit);
                         out.codes.push_back(r.cursor.get(0));
                         out.names.push_back(r.cursor.get(1));
                         return true;
                     });
    if (p != Pass::Done || suppliersAreUnits) return p;
    return eachRow(t, head + "SELECT cgysdm, code FROM sup", bound, {VT::Text, VT::Text}, 2,
                   [&](const Row& r) {
                       const std::uint32_t* unit = byCode.find(r.text(1));
                       // A supplier whose code matches no unit is still entered, as kNoUnit; if a
                       // supplier comes twice, the first entry stays.
                       out.ofSupplier.add(r.text(0), unit ? *unit : kNoUnit);
                       return true;
                   });
}

Owners::Owners(Transaction& t, const Params& bound, const Units& units, std::string_view side)
    : t_(t),
      units_(units),
      c_(t.select(
          "SELECT cdjh, id, cdwdm, ddjrq FROM acpb11c WHERE csfbs = " + std::string(side) + " ORDER BY cdjh",
          bound, kOwnerCells)),
      stored_(c_ ? storedCells(*c_) : nullptr) {
    // Loads the first row, because fill() expects the row that starts its first group to be in
    // cells_ already.
    step();
}

std::optional<Owners::Owner> Owners::of(std::string_view number) {
    // Groups below the number are skipped by byte order, so both sides must ascend that way. A
    // match does not advance next_, so the same number can be asked again.
    for (;;) {
        while (next_ < filled_ && batch_[next_].number < number) ++next_;
        if (next_ < filled_ || !more_) break;
        fill();
    }
    // A failure met while reading ahead also refuses the groups already in the batch.
    if (broken_) return std::nullopt;
    if (next_ == filled_ || batch_[next_].number != number) return Owner{kNoUnit, {}};
    return Owner{batch_[next_].unit, batch_[next_].date};
}

void Owners::step() {
    more_ = stored_ && c_->next();
    if (!more_) {
        // The end of the rows and a failure both clear more_; the status tells them apart.
        broken_ = broken_ || !stored_ || !t_.status().ok();
        return;
    }
    if (!stored_->read(kOwnerCells, cells_)) {
        more_ = false;
        broken_ = true;
    }
}

// The next groups of documents by number, each with its owner; the cursor ends on the row after
// them. Their units are found once the batch is read: the owners' suppliers come in no order, so
// at a few hundred thousand suppliers each search waits for memory, and the waits of a batch overlap.
void Owners::fill() {
    // Old groups are overwritten in place, which is why a returned date lasts only until the next
    // call.
    filled_ = next_ = 0;
    while (more_ && filled_ < kBatch) {
        if (filled_ == batch_.size()) batch_.emplace_back();
        Group& g = batch_[filled_++];
        g.number = cells_[0].text;
        std::int64_t lowest = cells_[1].integer;
        g.supplier = cells_[2].text;
        g.date = cells_[3].text;
        // With ids 7, 3, 5 under one number, the supplier and date of 3 remain. They are copied
        // because step() overwrites cells_.
        for (step(); more_ && cells_[0].text == g.number; step())
            if (const std::int64_t id = cells_[1].integer; id < lowest) {
                lowest = id;
                g.supplier = cells_[2].text;
                g.date = cells_[3].text;
            }
    }
    for (std::size_t i = 0; i < filled_; ++i) units_.ofSupplier.prefetchSlot(batch_[i].supplier);
    for (std::size_t i = 0; i < filled_; ++i) units_.ofSupplier.prefetchEntry(batch_[i].supplier);
    for (std::size_t i = 0; i < filled_; ++i) {
        const std::uint32_t* unit = units_.ofSupplier.find(batch_[i].supplier);
        batch_[i].unit = unit ? *unit : kNoUnit;
    }
}

bool RowsCursor::next() {
    // At the end at_ stays put, so the last row remains readable.
    if (at_ == rows_.size()) return false;
    ++at_;
    return true;
}

Value RowsCursor::get(int column) const {
    if (at_ == 0 || column < 0 || column >= columns_) return {};
    return rows_[at_ - 1][static_cast<std::size_t>(column)];
}

LentText RowsCursor::lendText(int column) const {
    if (at_ == 0 || column < 0 || column >= columns_) return {};
    const Value& v = rows_[at_ - 1][static_cast<std::size_t>(column)];
    if (v.isText()) return {LentText::Text, v.text()};
    return v.isNull() ? LentText{LentText::Null, {}} : LentText{};
}

}  // namespace acp::db
