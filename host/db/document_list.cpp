#include "host/db/document_list.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/result_layouts.h"
#include "host/db/text_map.h"

namespace acp::db {
namespace {

// Columns of the documents statement that key the look-ups, and the joined columns after them, by
// their names in the procedure's result layout.
constexpr int at(std::string_view name) {
    return columnIndex(kAcr401Result, name);
}
constexpr int kSupplier = at("cdwdm"), kAccount = at("ckmdm"), kPreparer = at("czdr"), kVoucher = at("npzid");
constexpr int kDocumentColumns = at(kAcr401FirstJoined);
constexpr int kSupplierName = at("ckhmc"), kAccountName = at("ckmmc"), kOperatorName = at("cczymc"),
              kVoucherDate = at("dpzrq"), kVoucherGroup = at("cpzzdm"), kVoucherNumber = at("npzh");
constexpr int kJoinedColumns = static_cast<int>(std::size(kAcr401Result)) - kDocumentColumns;
static_assert(kSupplier >= 0 && kAccount >= 0 && kPreparer >= 0 && kVoucher >= 0 &&
                  kDocumentColumns > kVoucher,
              "the documents' own columns the look-ups key on");
static_assert(kSupplierName == kDocumentColumns && kAccountName == kSupplierName + 1 &&
                  kOperatorName == kAccountName + 1 && kVoucherDate == kOperatorName + 1 &&
                  kVoucherGroup == kVoucherDate + 1 && kVoucherNumber == kVoucherGroup + 1 &&
                  kJoinedColumns == 6,
              "the joined columns follow the documents' own, in the cursor's order");

using Names = TextMap<Value>;

// A value lent as text; NotLent for one of another kind.
LentText lent(const Value& v) {
    if (v.isText()) return {LentText::Text, v.text()};
    return {v.isNull() ? LentText::Null : LentText::NotLent, {}};
}

// A text column's cell: lent by the cursor where it can, else read into `held`. NotLent for a cell
// that holds no text.
LentText readText(const Cursor& c, int column, Value& held) {
    if (const LentText cell = c.lendText(column); cell.state != LentText::NotLent) return cell;
    held = c.get(column);
    return lent(held);
}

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

// The vouchers by npzid - firstVoucher, in pages: the table grows as the ids come without moving
// what it holds, and ends no larger than its last page.
class Vouchers {
  public:
    std::size_t size() const { return size_; }
    // The slot of `at` (not below size()), the slots before it absent.
    Voucher& add(std::size_t at) {
        while (pages_.size() * kPage <= at) pages_.push_back(std::make_unique<Voucher[]>(kPage));
        size_ = at + 1;
        return pages_[at / kPage][at % kPage];
    }
    const Voucher& operator[](std::size_t at) const { return pages_[at / kPage][at % kPage]; }

  private:
    static constexpr std::size_t kPage = 4096;
    std::vector<std::unique_ptr<Voucher[]>> pages_;
    std::size_t size_ = 0;
};

struct Tables {
    Names suppliers, accounts, operators;
    Vouchers vouchers;
    std::int64_t firstVoucher = 1;
    TextMap<Value> groups;  // the vouchers' groups, each once
};

// A voucher's date and number as a Voucher holds them.
void keep(Voucher& v, const Value& date, const Value& number) {
    if (date.isDateTime()) {
        const DateTime& x = date.dateTime();
        v.year = static_cast<std::int16_t>(x.year);
        v.month = static_cast<std::int8_t>(x.month), v.day = static_cast<std::int8_t>(x.day);
        v.hour = static_cast<std::int8_t>(x.hour), v.minute = static_cast<std::int8_t>(x.minute);
        v.second = static_cast<std::int8_t>(x.second);
    } else {
        v.flags |= kNoDate;
    }
    if (number.isLong())
        v.number = number.integer();
    else
        v.flags |= kNoNumber;
}

// Every row of `sql` as key text -> value; false when the statement failed.
bool readNames(Transaction& t, std::string_view sql, ValueType type, Names& out) {
    auto c = t.select(sql, {}, {ValueType::Text, type});
    if (!c) return false;
    while (c->next()) {
        Value key = c->get(0);
        if (key.isText()) out.add(key.text(), c->get(1));
    }
    return t.status().ok();
}

// The vouchers with a positive id in a table by id; false when their ids lie too far apart for one,
// they name too many groups or the statement failed.
bool readVouchers(Transaction& t, Tables& out) {
    // In id order (the table's key): the table grows with the ids read, and gives up once they lie
    // further apart than one voucher in two ids.
    auto c = t.select("SELECT npzid, dpzrq, cpzzdm, npzh FROM gl_pz WHERE npzid > 0 ORDER BY npzid", {},
                      {ValueType::Long, ValueType::DateTime, ValueType::Text, ValueType::Long});
    if (!c) return false;
    Value held;
    std::size_t read = 0;
    while (c->next()) {
        const Value id = c->get(0);
        if (!id.isLong()) continue;
        if (read++ == 0) out.firstVoucher = id.integer();
        const std::int64_t at = id.integer() - out.firstVoucher;
        if (at < static_cast<std::int64_t>(out.vouchers.size())) continue;  // not in id order
        if (static_cast<std::uint64_t>(at) > 2 * read + 4096) return false;
        Voucher& v = out.vouchers.add(static_cast<std::size_t>(at));
        v.flags = kPresent;
        keep(v, c->get(1), c->get(3));
        v.group = kMaxGroups;  // a null group
        if (const LentText group = readText(*c, 2, held); group.state == LentText::Text) {
            std::size_t g = out.groups.indexOf(group.bytes);
            if (g == Names::npos) {
                if (out.groups.size() >= kMaxGroups) return false;
                g = out.groups.add(group.bytes, std::string(group.bytes));
            }
            v.group = static_cast<std::uint16_t>(g);
        }
    }
    return t.status().ok();
}

// The first rows' vouchers are looked up one by one, so the first rows come at once; then every
// voucher is read in one sweep into the table by id. Where the table cannot hold them (ids too far
// apart, too many groups, a voucher no row joins that cannot be read) they stay looked up one by one.
class JoinedCursor final : public Cursor {
  public:
    struct Sql {  // the joined statement, which says why a voucher cannot be read
        std::string text;
        Params bound;
        std::vector<ValueType> types;
    };
    JoinedCursor(Transaction& t, Sql joined, std::unique_ptr<Cursor> documents, Tables tables,
                 std::size_t lookedUpRows)
        : t_(t),
          joined_(std::move(joined)),
          documents_(std::move(documents)),
          tables_(std::move(tables)),
          lookedUpRows_(lookedUpRows) {}

    bool next() override {
        if (!documents_->next()) return false;
        if (++rows_ > lookedUpRows_ && !swept_ && !unswept_) sweep();
        supplier_.read(*documents_, tables_.suppliers);
        account_.read(*documents_, tables_.accounts);
        operator_.read(*documents_, tables_.operators);
        slot_ = nullptr;
        voucherId_ = documents_->get(kVoucher);
        if (voucherId_.isLong() && voucherId_.integer() > 0 && !swept_) return lookUp(voucherId_);
        if (voucherId_.isLong() && voucherId_.integer() > 0) {
            const std::int64_t at = voucherId_.integer() - tables_.firstVoucher;
            if (at >= 0 && at < static_cast<std::int64_t>(tables_.vouchers.size())) {
                // The vouchers lie at random places of a large table: its line is fetched while the
                // row's own cells are stored, and read only for the voucher's columns at the row's end.
                slot_ = &tables_.vouchers[static_cast<std::size_t>(at)];
                __builtin_prefetch(slot_);
            }
        }
        return true;
    }
    int columnCount() const override { return kDocumentColumns + kJoinedColumns; }
    Value get(int column) const override {
        switch (column) {
            case kSupplier:
                return supplier_.key();
            case kAccount:
                return account_.key();
            case kPreparer:
                return operator_.key();
            case kVoucher:
                return voucherId_;
            case kSupplierName:
                return supplier_.name();
            case kAccountName:
                return account_.name();
            case kOperatorName:
                return operator_.name();
            case kVoucherDate:
                if (const Voucher* v = voucher(); v && !(v->flags & kNoDate))
                    return DateTime{v->year, v->month, v->day, v->hour, v->minute, v->second};
                return {};
            case kVoucherGroup:
                return group() ? *group() : Value();
            case kVoucherNumber:
                if (const Voucher* v = voucher(); v && !(v->flags & kNoNumber)) return v->number;
                return {};
            default:
                return documents_->get(column);
        }
    }
    LentText lendText(int column) const override {
        switch (column) {
            case kSupplier:
                return supplier_.lendKey();
            case kAccount:
                return account_.lendKey();
            case kPreparer:
                return operator_.lendKey();
            case kSupplierName:
                return supplier_.lendName();
            case kAccountName:
                return account_.lendName();
            case kOperatorName:
                return operator_.lendName();
            case kVoucherGroup:
                return group() ? lent(*group()) : LentText{LentText::Null, {}};
            case kVoucher:
            case kVoucherDate:
            case kVoucherNumber:
                return {};
            default:
                return documents_->lendText(column);
        }
    }

  private:
    // A look-up by one of the row's columns; the documents come by supplier, so the key often
    // repeats and is searched once. A text key is kept in `code`, whose buffer serves every row.
    struct LookUp {
        explicit LookUp(int c) : column(c) {}
        int column;
        LentText::State state = LentText::Null;  // of the key: Text (in code), Null, NotLent (in other)
        std::string code;
        Value other;  // a key that is no text
        const Value* found = nullptr;
        void read(const Cursor& documents, const Names& names) {
            const LentText now = documents.lendText(column);
            if (now.state == LentText::Text) return readCode(now.bytes, names);
            if (now.state == LentText::Null) return readNull();
            Value held = documents.get(column);
            if (held.isText()) return readCode(held.text(), names);
            if (held.isNull()) return readNull();
            state = LentText::NotLent, other = std::move(held), found = nullptr;
        }
        void readCode(std::string_view bytes, const Names& names) {
            if (state == LentText::Text && code.size() == bytes.size() &&
                (bytes.empty() || std::memcmp(code.data(), bytes.data(), bytes.size()) == 0))
                return;
            state = LentText::Text;
            code.assign(bytes);
            found = names.find(code);
        }
        void readNull() { state = LentText::Null, found = nullptr; }
        Value key() const {
            if (state == LentText::Text) return code;
            return state == LentText::Null ? Value() : other;
        }
        LentText lendKey() const {
            if (state == LentText::Text) return {LentText::Text, code};
            return state == LentText::Null ? LentText{LentText::Null, {}} : lent(other);
        }
        Value name() const { return found ? *found : Value(); }
        LentText lendName() const { return found ? lent(*found) : LentText{LentText::Null, {}}; }
    };

    void sweep() {
        Tables read;
        if (readVouchers(t_, read)) {
            tables_.vouchers = std::move(read.vouchers);
            tables_.firstVoucher = read.firstVoucher;
            tables_.groups = std::move(read.groups);
            swept_ = true;
        } else {
            unswept_ = true;
        }
    }
    // The row's voucher by its id; false when it cannot be read, which ends the rows where the
    // joined statement ends, with its status.
    bool lookUp(const Value& id) {
        auto c = t_.select("SELECT dpzrq, cpzzdm, npzh FROM gl_pz WHERE npzid = :id", {{"id", id}},
                           {ValueType::DateTime, ValueType::Text, ValueType::Long});
        if (!c) return failAsJoined();
        looked_ = Voucher{};
        lookedGroup_ = Value();
        if (c->next()) {
            looked_.flags = kPresent;
            keep(looked_, c->get(0), c->get(2));
            lookedGroup_ = c->get(1);
            looked_.group = lookedGroup_.isText() ? 0 : kMaxGroups;
            slot_ = &looked_;
        }
        if (!t_.status().ok()) return failAsJoined();
        // Past its one row the look-up ends, so its statement is free for the next.
        while (c->next()) {
        }
        return t_.status().ok() || failAsJoined();
    }
    // The joined statement reads the same voucher on the same row and fails there, saying so as a
    // retrieval of it would.
    bool failAsJoined() {
        if (auto c = t_.select(joined_.text, joined_.bound, joined_.types))
            while (c->next())
                for (int i = 0; i < c->columnCount(); ++i) c->get(i);  // a cell it cannot read ends it
        return false;
    }

    Transaction& t_;
    Sql joined_;
    std::unique_ptr<Cursor> documents_;
    Tables tables_;
    std::size_t lookedUpRows_, rows_ = 0;
    bool swept_ = false, unswept_ = false;
    LookUp supplier_{kSupplier}, account_{kAccount}, operator_{kPreparer};
    Value voucherId_;
    const Voucher* slot_ = nullptr;  // the row's voucher id's place, present or not
    Voucher looked_;                 // the row's voucher looked up by id
    Value lookedGroup_;

    const Voucher* voucher() const { return slot_ && (slot_->flags & kPresent) ? slot_ : nullptr; }
    const Value* group() const {
        const Voucher* v = voucher();
        if (v == &looked_) return lookedGroup_.isText() ? &lookedGroup_ : nullptr;
        return v && v->group < tables_.groups.size() ? &tables_.groups.at(v->group) : nullptr;
    }
};

}  // namespace

std::unique_ptr<Cursor> joinDocumentList(Transaction& t, std::string_view documentsSql,
                                         std::string_view joinedSql, const Params& bound,
                                         const std::vector<ValueType>& types, std::size_t lookedUpRows) {
    using VT = ValueType;
    // A caller that declares other types than the layout's gets what the SQL gives for them.
    if (types != resultTypes(kAcr401Result)) return t.select(joinedSql, bound, types);
    // A table of names that fails to read (a name that is no text, say) leaves the list to the SQL,
    // which reads only what its documents join, and fails, if at all, where it fails.
    Tables tables;
    if (!readNames(t, "SELECT cgysdm, cgysmc FROM sysc12", types[kSupplierName], tables.suppliers) ||
        !readNames(t, "SELECT ckmdm, ckmmc FROM gl_km", types[kAccountName], tables.accounts) ||
        !readNames(t, "SELECT czdr, cczymc FROM sys_czy", types[kOperatorName], tables.operators))
        return t.select(joinedSql, bound, types);
    auto documents =
        t.select(documentsSql, bound, std::vector<VT>(types.begin(), types.begin() + kDocumentColumns));
    if (!documents) return nullptr;
    return std::make_unique<JoinedCursor>(t, JoinedCursor::Sql{std::string(joinedSql), bound, types},
                                          std::move(documents), std::move(tables), lookedUpRows);
}

}  // namespace acp::db
