#include "host/db/reconciliation_totals.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "host/db/cells.h"
#include "host/db/planned_selects.h"
#include "host/db/procedure_params.h"
#include "host/db/result_layouts.h"
#include "host/db/schema.h"
#include "host/db/stored_cells.h"
#include "host/db/text_map.h"
#include "host/db/unit_movements.h"

namespace acp::db {
namespace {

using VT = ValueType;

constexpr int at(std::string_view name) {
    return columnIndex(kReconciliationResult, name);
}
constexpr int kKind = at("cgz"), kKindName = at("cgzmc"), kNumber = at("cdjh"), kDate = at("ddjrq"),
              kCode = at("cdwdm"), kVoucher = at("npzid"), kAccount = at("ckmdm"), kAmount = at("nje"),
              kPosted = at("nzz"), kShare = at("ncy");
constexpr int kColumns = static_cast<int>(std::size(kReconciliationResult));
static_assert(kReconciliationResult[kKind].type == VT::Text &&
                  kReconciliationResult[kKindName].type == VT::Text &&
                  kReconciliationResult[kNumber].type == VT::Text &&
                  kReconciliationResult[kDate].type == VT::DateTime &&
                  kReconciliationResult[kCode].type == VT::Text &&
                  kReconciliationResult[kVoucher].type == VT::Long &&
                  kReconciliationResult[kAccount].type == VT::Text &&
                  kReconciliationResult[kAmount].type == VT::Decimal &&
                  kReconciliationResult[kPosted].type == VT::Decimal &&
                  kReconciliationResult[kShare].type == VT::Decimal,
              "the reconciliation's cells as the plan forms them");

// The view's condition on the date, evaluated by SQLite on each row read, so that it holds as the
// SQL holds it.
std::string upToDate(std::string_view date) {
    return "(:as_rq IS NULL OR " + std::string(date) + " < :as_rq)";
}
std::string onControlAccount(std::string_view account) {
    return std::string(account) + " LIKE :as_km ESCAPE '\\'";
}

// The control accounts' pattern where LIKE is a comparison of bytes: plain ASCII without letters
// (whose case LIKE folds), its '\' escapes resolved, ending in one '%' (a prefix) or in none (the
// whole text, up to a nul as SQLite reads it). nullopt for any other, which SQLite matches.
struct PlainPattern {
    std::string text;
    bool prefix = false;
    bool matches(std::string_view s) const {
        s = s.substr(0, s.find('\0'));
        return prefix ? s.starts_with(text) : s == text;
    }
};
std::optional<PlainPattern> plainPattern(const Value* v) {
    if (!v || !v->isText() || v->text().size() > 1000) return std::nullopt;
    const std::string& p = v->text();
    PlainPattern out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        auto c = static_cast<unsigned char>(p[i]);
        if (c == '\\') {
            if (++i == p.size()) return std::nullopt;
            c = static_cast<unsigned char>(p[i]);
        } else if (c == '%' && i + 1 == p.size()) {
            out.prefix = true;
            break;
        } else if (c == '%' || c == '_') {
            return std::nullopt;
        }
        if (c == 0 || c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return std::nullopt;
        out.text += static_cast<char>(c);
    }
    return out;
}

// Whether v_acp_gl_lines is the schema's own, the voucher lines with their voucher's date: the plan
// reads those two tables. A ledger mapped elsewhere is left to the SQL.
std::string_view schemaLedgerView() {
    const std::string_view tables = schemaTables();
    const std::size_t from = tables.find("CREATE VIEW v_acp_gl_lines AS");
    return from == std::string_view::npos ? std::string_view()
                                          : tables.substr(from, tables.find(';', from) - from);
}

// Texts kept for the rows, each a place in one buffer.
class Arena {
  public:
    struct Ref {
        std::size_t at = 0;
        std::uint32_t size = 0;
    };
    Ref add(std::string_view s) {
        const Ref r{bytes_.size(), static_cast<std::uint32_t>(s.size())};
        bytes_.append(s);
        return r;
    }
    std::string_view operator[](Ref r) const { return std::string_view(bytes_).substr(r.at, r.size); }

  private:
    std::string bytes_;
};

// A voucher of the ledger: dated by the date, booked (a line of it read), the sum of its
// control-account lines (credit less debit) and what the documents and settlements carry to it,
// with the lowest of their numbers.
struct Voucher {
    std::int64_t posted = 0, carried = 0;
    Arena::Ref date, first;
    bool dated = false, booked = false, carries = false;
};

// The vouchers in a table by id, for ids that lie no further apart than a table holds compactly.
class Vouchers {
  public:
    // The slot of the `read`th voucher's id; nullptr for one out of the table's reach.
    Voucher* add(std::int64_t id, std::size_t read) {
        if (id < 0 || static_cast<std::uint64_t>(id) > 2 * read + 65536) return nullptr;
        if (static_cast<std::size_t>(id) >= slots_.size()) slots_.resize(static_cast<std::size_t>(id) + 1);
        return &slots_[static_cast<std::size_t>(id)];
    }
    // The voucher of `id` where it is dated by the date (`booked`: and the ledger holds a line of it).
    Voucher* dated(std::int64_t id, bool booked) {
        if (id < 0 || static_cast<std::uint64_t>(id) >= slots_.size()) return nullptr;
        Voucher& v = slots_[static_cast<std::size_t>(id)];
        return v.dated && (v.booked || !booked) ? &v : nullptr;
    }
    std::size_t size() const { return slots_.size(); }
    const Voucher& operator[](std::size_t id) const { return slots_[id]; }

  private:
    std::vector<Voucher> slots_;
};

struct Line {
    std::int64_t voucher, amount;  // credit less debit
    Arena::Ref account;
};

struct Supplier {
    Arena::Ref code;
    std::int64_t balance = 0;
    bool listed = false;  // in the suppliers' table: its balance is the subledger's
};

// The owner of a number: its document with the lowest id, and that one's supplier (-1: out of the
// range).
struct Owner {
    std::int64_t id;
    std::int32_t supplier;
};

// A row of the result, its texts in the arena; the flags say which cells are not null.
struct Item {
    char kind;
    Arena::Ref number, code, account, date;
    std::int64_t voucher = 0, amount = 0, posted = 0, share = 0;
    bool dated = false, hasVoucher = false, hasPosted = false, hasShare = false;
};

// The tag's place in `sql`, npos when it carries none.
PlanTag findTag(std::string_view sql) {
    return findPlanTag(sql, {kReconciliationTag});
}

// The rows formed, read as the statement's cursor gives them.
class ItemsCursor final : public Cursor {
  public:
    ItemsCursor(std::vector<Item> items, std::vector<Value> dates, Arena texts)
        : items_(std::move(items)), dates_(std::move(dates)), texts_(std::move(texts)) {}
    bool next() override {
        if (at_ == items_.size()) return false;
        ++at_;
        return true;
    }
    int columnCount() const override { return kColumns; }
    Value get(int column) const override {
        if (at_ == 0) return {};
        const Item& r = items_[at_ - 1];
        auto money = [](bool has, std::int64_t v) { return has ? amount(v) : Value(); };
        switch (column) {
            case kDate:
                return dates_[at_ - 1];
            case kVoucher:
                return r.hasVoucher ? Value(r.voucher) : Value();
            case kAmount:
                return amount(r.amount);
            case kPosted:
                return money(r.hasPosted, r.posted);
            case kShare:
                return money(r.hasShare, r.share);
            default: {
                const LentText t = lendText(column);
                return t.state == LentText::Text ? Value(std::string(t.bytes)) : Value();
            }
        }
    }
    LentText lendText(int column) const override {
        if (at_ == 0) return {};
        const Item& r = items_[at_ - 1];
        static constexpr std::string_view kKinds = "0123456789";
        switch (column) {
            case kKind:
                return {LentText::Text, kKinds.substr(static_cast<std::size_t>(r.kind - '0'), 1)};
            case kKindName:
                return {LentText::Text, {}};
            case kNumber:
                return {LentText::Text, texts_[r.number]};
            case kCode:
                return {LentText::Text, texts_[r.code]};
            case kAccount:
                return {LentText::Text, texts_[r.account]};
            default:
                return {};
        }
    }

  private:
    std::vector<Item> items_;
    std::vector<Value> dates_;
    Arena texts_;
    std::size_t at_ = 0;  // 1 + the current row
};

// A pass's cells past those every row has, read where the row needs them.
class MoreCells {
  public:
    explicit MoreCells(const std::vector<VT>& types) : types_(types), cells_(types.size()) {}
    // The row's first `n` cells; false where one is not stored as its type.
    bool read(const Row& r, std::size_t n) {
        if (&r.cursor != cursor_) {
            cursor_ = &r.cursor;
            stored_ = storedCells(r.cursor);
        }
        return stored_ &&
               stored_->read(std::span<const VT>(types_.data(), n), std::span<StoredCell>(cells_.data(), n));
    }
    std::string_view text(std::size_t i) const { return cells_[i].text; }
    std::int64_t integer(std::size_t i) const { return cells_[i].integer; }

  private:
    const std::vector<VT>& types_;
    std::vector<StoredCell> cells_;
    const Cursor* cursor_ = nullptr;
    const StoredCells* stored_ = nullptr;
};

// The vouchers: id, date, dated by the date.
const std::vector<VT> kVoucherCells{VT::Long, VT::Text, VT::Long};
// Their lines: voucher, account, debit, credit, and where SQLite matches the pattern, on a control
// account.
const std::vector<VT> kLineCells{VT::Long, VT::Text, VT::Long, VT::Long, VT::Long};
// The side's documents: number, id, in the range; its supplier, up to the date; its date, account,
// amount, voucher, and where SQLite matches the pattern, on another account than a control one.
// Each group is read only where the one before it says the SQL reads the document.
const std::vector<VT> kDocumentCells{VT::Text, VT::Long, VT::Long, VT::Text, VT::Long,
                                     VT::Text, VT::Text, VT::Long, VT::Long, VT::Long};
constexpr std::size_t kOwnerCells = 3, kSupplierCells = 5, kDatedCells = 9;
// The valid settlements up to the date: number; date, voucher, debit, credit.
const std::vector<VT> kSettlementCells{VT::Text, VT::Text, VT::Long, VT::Long, VT::Long};

class Reconciliation {
  public:
    Reconciliation(const Params& args) : args_(args), pattern_(plainPattern(boundArgument(args, "as_km"))) {}

    Pass read(Transaction& t) {
        Pass p = readLedgerView(t);
        if (p == Pass::Done) p = readSuppliers(t);
        if (p == Pass::Done) p = readVouchers(t);
        if (p == Pass::Done) p = readLines(t);
        if (p == Pass::Done) p = readDocuments(t);
        if (p == Pass::Done) p = readSettlements(t);
        return p;
    }

    // The rows in the statement's order; nullptr where a date cannot be read as the SQL's cursor
    // reads it (the SQL then says so).
    std::unique_ptr<Cursor> rows() {
        std::int64_t ledger = 0;
        for (const Supplier& s : suppliers_) {
            if (s.listed) ledger += s.balance;
            if (!s.listed && s.balance != 0) items_.push_back(sum('7', s.balance, s.code, true));
            if (s.listed && s.balance < 0) items_.push_back(sum('9', s.balance, s.code, false));
        }
        items_.push_back(sum('0', ledger, {}, false));
        items_.push_back(sum('1', posted_, {}, false));
        for (const Line& l : lines_)
            if (const Voucher& v = vouchers_[static_cast<std::size_t>(l.voucher)]; !v.carries)
                items_.push_back({'4',
                                  {},
                                  {},
                                  l.account,
                                  v.date,
                                  l.voucher,
                                  l.amount,
                                  l.amount,
                                  -l.amount,
                                  true,
                                  true,
                                  true,
                                  true});
        for (std::size_t id = 0; id < vouchers_.size(); ++id)
            if (const Voucher& v = vouchers_[id]; v.carries && v.carried != v.posted)
                items_.push_back({'5',
                                  v.first,
                                  {},
                                  {},
                                  {},
                                  static_cast<std::int64_t>(id),
                                  v.carried,
                                  v.posted,
                                  v.carried - v.posted,
                                  false,
                                  true,
                                  true,
                                  true});
        std::sort(items_.begin(), items_.end(),
                  [this](const Item& a, const Item& b) { return before(a, b); });
        std::vector<Value> dates(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (!items_[i].dated) continue;
            bool bad = false;
            dates[i] = fromStoredText(texts_[items_[i].date], VT::DateTime, bad);
            if (bad) return nullptr;
        }
        return std::make_unique<ItemsCursor>(std::move(items_), std::move(dates), std::move(texts_));
    }

  private:
    // Whether `a` comes before `b` in the statement's order: kind, code, number, voucher, date,
    // account, amount, a null first (a row's other cells follow from these). Texts kept once (the
    // codes, the accounts) are the same text at the same place.
    bool before(const Item& a, const Item& b) const {
        if (a.kind != b.kind) return a.kind < b.kind;
        auto order = [this](Arena::Ref x, Arena::Ref y) {
            return x.at == y.at && x.size == y.size ? 0 : texts_[x].compare(texts_[y]);
        };
        if (const int c = order(a.code, b.code)) return c < 0;
        if (const int c = order(a.number, b.number)) return c < 0;
        if (a.hasVoucher != b.hasVoucher) return b.hasVoucher;
        if (a.voucher != b.voucher) return a.voucher < b.voucher;
        if (a.dated != b.dated) return b.dated;
        if (const int c = order(a.date, b.date)) return c < 0;
        if (const int c = order(a.account, b.account)) return c < 0;
        return a.amount < b.amount;
    }

    static Item sum(char kind, std::int64_t amount, Arena::Ref code, bool share) {
        return {kind, {}, code, {}, {}, 0, amount, 0, -amount, false, false, false, share};
    }

    Pass readLedgerView(Transaction& t) {
        bool own = false;
        const Pass p =
            eachRow(t, "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = 'v_acp_gl_lines'", {},
                    {VT::Text}, 1, [&](const Row& r) {
                        own = r.text(0) == schemaLedgerView();
                        return true;
                    });
        return p == Pass::Done && !own ? Pass::Irregular : p;
    }

    Pass readSuppliers(Transaction& t) {
        return eachRow(t, "SELECT cgysdm FROM sysc12", args_, {VT::Text}, 1, [&](const Row& r) {
            listed_.add(r.text(0), true);
            return true;
        });
    }

    Pass readVouchers(Transaction& t) {
        std::size_t read = 0;
        return eachRow(t, "SELECT npzid, dpzrq, " + upToDate("dpzrq") + " FROM gl_pz", args_, kVoucherCells,
                       kVoucherCells.size(), [&](const Row& r) {
                           Voucher* v = vouchers_.add(r.integer(0), ++read);
                           if (!v) return false;
                           v->dated = r.integer(2) != 0;
                           if (v->dated) v->date = texts_.add(r.text(1));
                           return true;
                       });
    }

    Pass readLines(Transaction& t) {
        const std::size_t cells = kLineCells.size() - (pattern_ ? 1 : 0);
        return eachRow(t,
                       "SELECT npzid, ckmdm, njfje, ndfje, " + (pattern_ ? "0" : onControlAccount("ckmdm")) +
                           " FROM gl_pzmx",
                       args_, kLineCells, cells, [&](const Row& r) {
                           Voucher* v = vouchers_.dated(r.integer(0), false);
                           if (!v) return true;
                           const std::int64_t debit = r.integer(2), credit = r.integer(3);
                           if (!magnitude_.add(debit, credit)) return false;
                           v->booked = true;
                           if (!(pattern_ ? pattern_->matches(r.text(1)) : r.integer(4) != 0)) return true;
                           v->posted += credit - debit;
                           posted_ += credit - debit;
                           lines_.push_back({r.integer(0), credit - debit, account(r.text(1))});
                           return true;
                       });
    }

    // Every document of the side, for the owners of the numbers; those of the range up to the date
    // are summed and listed.
    Pass readDocuments(Transaction& t) {
        std::string last;  // the last supplier's code: the documents come by supplier
        std::int32_t supplier = -1;
        MoreCells more(kDocumentCells);
        const std::size_t dated = kDatedCells + (pattern_ ? 0 : 1);
        return eachRow(
            t,
            "SELECT d.cdjh, d.id, d.cdwdm BETWEEN :as_dm1 AND :as_dm2, d.cdwdm, " + upToDate("d.ddjrq") +
                ", d.ddjrq, d.ckmdm, d.nje, d.npzid, " +
                (pattern_ ? "0" : "NOT (" + onControlAccount("d.ckmdm") + ")") +
                " FROM acpb11c d WHERE d.csfbs = '2'",
            args_, kDocumentCells, kOwnerCells, [&](const Row& r) {
                const std::string_view number = r.text(0);
                const std::int64_t id = r.integer(1);
                const bool inRange = r.integer(2) != 0;
                if (inRange && !more.read(r, kSupplierCells)) return false;
                const std::int32_t of = inRange ? supplierOf(more.text(3), last, supplier) : -1;
                if (const std::size_t e = ownerOf_.add(number, static_cast<std::uint32_t>(owners_.size()));
                    e == owners_.size())
                    owners_.push_back({id, of});
                else if (id < owners_[e].id)
                    owners_[e] = {id, of};
                if (of < 0 || more.integer(4) == 0) return true;
                if (!more.read(r, dated)) return false;
                const std::int64_t nje = more.integer(7), voucher = more.integer(8);
                if (!magnitude_.add(0, nje)) return false;
                Supplier& s = suppliers_[static_cast<std::size_t>(of)];
                s.balance += nje;
                const bool booked = carryTo(voucher, nje, number);
                const bool otherAccount = pattern_ ? !pattern_->matches(more.text(6)) : more.integer(9) != 0;
                if (booked && !otherAccount) return true;
                Item item{'2',
                          texts_.add(number),
                          s.code,
                          account(more.text(6)),
                          texts_.add(more.text(5)),
                          voucher,
                          nje,
                          0,
                          nje,
                          true,
                          true,
                          false,
                          true};
                if (!booked) items_.push_back(item);
                if (otherAccount) {
                    item.kind = '6';
                    item.hasShare = false;
                    items_.push_back(item);
                }
                return true;
            });
    }

    Pass readSettlements(Transaction& t) {
        // In table order: the settlements' voucher is not in the index by number, and each finds
        // its owner in the table by number.
        MoreCells more(kSettlementCells);
        return eachRow(t,
                       "SELECT s.cdjh, s.djzrq, s.npzid, s.njfje, s.ndfje FROM v_acpb02_all s "
                       "WHERE +s.csfbs = '2' AND +s.czcbs = '0' AND " +
                           upToDate("s.djzrq"),
                       args_, kSettlementCells, 1, [&](const Row& r) {
                           const std::string_view number = r.text(0);
                           const std::uint32_t* e = ownerOf_.find(number);
                           if (!e || owners_[*e].supplier < 0) return true;
                           if (!more.read(r, kSettlementCells.size())) return false;
                           const std::int64_t voucher = more.integer(2), debit = more.integer(3),
                                              credit = more.integer(4);
                           if (!magnitude_.add(debit, credit)) return false;
                           Supplier& s = suppliers_[static_cast<std::size_t>(owners_[*e].supplier)];
                           const std::int64_t paid = debit - credit;
                           s.balance -= paid;
                           if (!carryTo(voucher, -paid, number))
                               items_.push_back({'3',
                                                 texts_.add(number),
                                                 s.code,
                                                 {},
                                                 texts_.add(more.text(1)),
                                                 voucher,
                                                 paid,
                                                 0,
                                                 -paid,
                                                 true,
                                                 true,
                                                 false,
                                                 true});
                           return true;
                       });
    }

    // The supplier of `code`, found once for each run of its documents.
    std::int32_t supplierOf(std::string_view code, std::string& last, std::int32_t& supplier) {
        if (supplier >= 0 && code == last) return supplier;
        last = code;
        const std::size_t e = supplierAt_.add(code, static_cast<std::uint32_t>(suppliers_.size()));
        if (e == suppliers_.size())
            suppliers_.push_back({texts_.add(code), 0, listed_.find(code) != nullptr});
        supplier = static_cast<std::int32_t>(e);
        return supplier;
    }

    // An account's text, kept once: there are few of them.
    Arena::Ref account(std::string_view code) {
        const std::size_t e = accountAt_.add(code, static_cast<std::uint32_t>(accounts_.size()));
        if (e == accounts_.size()) accounts_.push_back(texts_.add(code));
        return accounts_[e];
    }

    // Carries `amount` of `number` to its voucher where the ledger books that by the date.
    bool carryTo(std::int64_t voucher, std::int64_t amount, std::string_view number) {
        Voucher* v = vouchers_.dated(voucher, true);
        if (!v) return false;
        v->carried += amount;
        if (!v->carries || number < texts_[v->first]) v->first = texts_.add(number);
        v->carries = true;
        return true;
    }

    const Params& args_;
    const std::optional<PlainPattern> pattern_;
    Magnitude magnitude_;
    Arena texts_;
    TextMap<bool> listed_;
    Vouchers vouchers_;
    std::vector<Line> lines_;  // on the control accounts
    std::int64_t posted_ = 0;
    std::vector<Arena::Ref> accounts_;
    TextMap<std::uint32_t> accountAt_;
    std::vector<Supplier> suppliers_;
    TextMap<std::uint32_t> supplierAt_;
    std::vector<Owner> owners_;
    TextMap<std::uint32_t> ownerOf_;
    std::vector<Item> items_;
};

}  // namespace

bool isReconciliation(std::string_view sql) {
    return findTag(sql).found();
}

std::unique_ptr<Cursor> reconciliationInMemory(Transaction& t, std::string_view sql, const Params& args,
                                               const std::vector<ValueType>& types) {
    const PlanTag tag = findTag(sql);
    if (!tag.found()) return t.select(sql, args, types);
    const std::string untagged = withoutTag(sql, tag);
    if (types != resultTypes(kReconciliationResult)) return t.select(untagged, args, types);
    Reconciliation r(args);
    const Pass p = r.read(t);
    if (p == Pass::Failed) return nullptr;
    if (p == Pass::Done)
        if (auto rows = r.rows()) return rows;
    return t.select(untagged, args, types);
}

}  // namespace acp::db
