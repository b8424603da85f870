#include "host/db/document_list.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace acp::db {
namespace {

// Columns of the documents statement that key the look-ups, and the joined columns after them.
enum Column { kSupplier = 3, kAccount = 5, kPreparer = 8, kVoucher = 9, kDocumentColumns = 14 };
enum Joined { kSupplierName = 14, kAccountName, kOperatorName, kVoucherDate, kVoucherGroup, kVoucherNumber };

using Names = std::unordered_map<std::string, Value>;

// A voucher in 24 bytes: a million of them stay small beside the list they serve.
struct Voucher {
    std::int64_t number = 0;
    std::int16_t year = 0;
    std::int8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::uint8_t flags = 0;   // kPresent, kNoDate, kNoNumber
    std::uint16_t group = 0;  // index into Tables::groups
};
constexpr std::uint8_t kPresent = 1, kNoDate = 2, kNoNumber = 4;
constexpr std::size_t kMaxGroups = 0xFFFF;

struct Tables {
    Names suppliers, accounts, operators;
    std::vector<Voucher> vouchers;  // by npzid - firstVoucher
    std::int64_t firstVoucher = 1;
    std::vector<Value> groups;
};

// Every row of `sql` as key text -> value; false when the statement failed.
bool readNames(Transaction& t, std::string_view sql, ValueType type, Names& out) {
    auto c = t.select(sql, {}, {ValueType::Text, type});
    if (!c) return false;
    while (c->next()) {
        Value key = c->get(0);
        if (key.isText()) out.emplace(std::move(key).text(), c->get(1));
    }
    return t.status().ok();
}

enum class Read { Ok, Failed, Sparse };

// The vouchers with a positive id in a vector by id; Sparse when their ids lie too far apart for one
// or they name too many groups.
Read readVouchers(Transaction& t, Tables& out) {
    auto range = t.select("SELECT min(npzid), max(npzid), count(*) FROM gl_pz WHERE npzid > 0", {},
                          {ValueType::Long, ValueType::Long, ValueType::Long});
    if (!range || !range->next()) return t.status().ok() ? Read::Sparse : Read::Failed;
    const Value lo = range->get(0), hi = range->get(1), count = range->get(2);
    range.reset();
    if (!lo.isLong() || !hi.isLong()) return Read::Ok;  // no voucher
    const std::int64_t span = hi.integer() - lo.integer() + 1;
    if (span > 2 * count.integer() + 4096) return Read::Sparse;
    out.firstVoucher = lo.integer();
    out.vouchers.resize(static_cast<std::size_t>(span));
    auto c = t.select("SELECT npzid, dpzrq, cpzzdm, npzh FROM gl_pz WHERE npzid > 0", {},
                      {ValueType::Long, ValueType::DateTime, ValueType::Text, ValueType::Long});
    if (!c) return Read::Failed;
    std::unordered_map<std::string, std::uint16_t> groupOf;
    while (c->next()) {
        const Value id = c->get(0);
        if (!id.isLong() || id.integer() < out.firstVoucher || id.integer() > hi.integer()) continue;
        Voucher& v = out.vouchers[static_cast<std::size_t>(id.integer() - out.firstVoucher)];
        v.flags = kPresent;
        if (const Value d = c->get(1); d.isDateTime()) {
            const DateTime& x = d.dateTime();
            v.year = static_cast<std::int16_t>(x.year);
            v.month = static_cast<std::int8_t>(x.month), v.day = static_cast<std::int8_t>(x.day);
            v.hour = static_cast<std::int8_t>(x.hour), v.minute = static_cast<std::int8_t>(x.minute);
            v.second = static_cast<std::int8_t>(x.second);
        } else {
            v.flags |= kNoDate;
        }
        if (const Value n = c->get(3); n.isLong())
            v.number = n.integer();
        else
            v.flags |= kNoNumber;
        v.group = kMaxGroups;  // a null group
        if (const Value group = c->get(2); group.isText()) {
            const auto [at, added] =
                groupOf.try_emplace(group.text(), static_cast<std::uint16_t>(out.groups.size()));
            if (added) {
                if (out.groups.size() >= kMaxGroups) return Read::Sparse;
                out.groups.push_back(group);
            }
            v.group = at->second;
        }
    }
    return t.status().ok() ? Read::Ok : Read::Failed;
}

class JoinedCursor final : public Cursor {
  public:
    JoinedCursor(std::unique_ptr<Cursor> documents, Tables tables)
        : documents_(std::move(documents)), tables_(std::move(tables)) {}

    bool next() override {
        if (!documents_->next()) return false;
        supplier_ = find(tables_.suppliers, kSupplier);
        account_ = find(tables_.accounts, kAccount);
        operator_ = find(tables_.operators, kPreparer);
        voucher_ = nullptr;
        if (const Value id = documents_->get(kVoucher); id.isLong() && id.integer() > 0) {
            const std::int64_t at = id.integer() - tables_.firstVoucher;
            if (at >= 0 && at < static_cast<std::int64_t>(tables_.vouchers.size()) &&
                (tables_.vouchers[static_cast<std::size_t>(at)].flags & kPresent))
                voucher_ = &tables_.vouchers[static_cast<std::size_t>(at)];
        }
        return true;
    }
    int columnCount() const override { return kDocumentColumns + 6; }
    Value get(int column) const override {
        if (column < kDocumentColumns) return documents_->get(column);
        switch (column) {
            case kSupplierName:
                return supplier_ ? *supplier_ : Value();
            case kAccountName:
                return account_ ? *account_ : Value();
            case kOperatorName:
                return operator_ ? *operator_ : Value();
            case kVoucherDate:
                if (!voucher_ || (voucher_->flags & kNoDate)) return {};
                return DateTime{voucher_->year, voucher_->month,  voucher_->day,
                                voucher_->hour, voucher_->minute, voucher_->second};
            case kVoucherGroup:
                return voucher_ && voucher_->group < tables_.groups.size() ? tables_.groups[voucher_->group]
                                                                           : Value();
            case kVoucherNumber:
                if (!voucher_ || (voucher_->flags & kNoNumber)) return {};
                return voucher_->number;
            default:
                return {};
        }
    }

  private:
    const Value* find(const Names& names, int column) const {
        const Value key = documents_->get(column);
        if (!key.isText()) return nullptr;
        const auto it = names.find(key.text());
        return it == names.end() ? nullptr : &it->second;
    }

    std::unique_ptr<Cursor> documents_;
    Tables tables_;
    const Value *supplier_ = nullptr, *account_ = nullptr, *operator_ = nullptr;
    const Voucher* voucher_ = nullptr;
};

}  // namespace

std::unique_ptr<Cursor> joinDocumentList(Transaction& t, std::string_view documentsSql,
                                         std::string_view joinedSql, const Params& bound,
                                         const std::vector<ValueType>& types) {
    using VT = ValueType;
    const bool keysFit = types.size() == kDocumentColumns + 6 && types[kSupplier] == VT::Text &&
                         types[kAccount] == VT::Text && types[kPreparer] == VT::Text &&
                         types[kVoucher] == VT::Long && types[kVoucherDate] == VT::DateTime &&
                         types[kVoucherGroup] == VT::Text && types[kVoucherNumber] == VT::Long;
    if (!keysFit) return t.select(joinedSql, bound, types);
    Tables tables;
    if (!readNames(t, "SELECT cgysdm, cgysmc FROM sysc12", types[kSupplierName], tables.suppliers) ||
        !readNames(t, "SELECT ckmdm, ckmmc FROM gl_km", types[kAccountName], tables.accounts) ||
        !readNames(t, "SELECT czdr, cczymc FROM sys_czy", types[kOperatorName], tables.operators))
        return nullptr;
    switch (readVouchers(t, tables)) {
        case Read::Failed:
            return nullptr;
        case Read::Sparse:
            return t.select(joinedSql, bound, types);
        case Read::Ok:
            break;
    }
    auto documents =
        t.select(documentsSql, bound, std::vector<VT>(types.begin(), types.begin() + kDocumentColumns));
    if (!documents) return nullptr;
    return std::make_unique<JoinedCursor>(std::move(documents), std::move(tables));
}

}  // namespace acp::db
