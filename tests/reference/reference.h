#pragma once
// A plainly written model of what each inquiry should show, computed from the raw rows alone (no SQL
// beyond reading the tables, nothing shared with the product). Its meaning of the tables:
// - a payable document (csfbs "2") is a credit of its amount on its date for its supplier;
// - a valid settlement (csfbs "2", czcbs "0") is a debit njfje and a credit ndfje on its own date,
//   for the supplier of the one payable document it settles (a number that several documents carry
//   counts once, for the first of them by id); a settlement no payable document carries belongs to
//   nobody;
// - a payable account is one whose code begins with 2121;
// - by class, a supplier whose class is empty or not in the class table is under the unit 未分类 of
//   code "" (there when such a supplier is), so every supplier counts once;
// - a balance is credits less debits; a month is a date's yyyymm, a day its yyyy-mm-dd.
// Months are "yyyymm", days "yyyy-mm-dd", amounts exact hundredths.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/reference/tables.h"

namespace acp::reference {

enum class UnitKind { Supplier, SupplierClass };

// Units of one kind whose codes lie from `from` to `to` (byte order, both included).
struct UnitRange {
    UnitKind kind = UnitKind::Supplier;
    std::string from, to;
};

struct Unit {
    std::string code, name;
};

// One movement of a unit, in the order the supplier detail lists them: date, documents before
// settlements, id.
struct Movement {
    std::string date;
    int kind = 1;  // 1 a document, 2 a settlement
    std::int64_t id = 0;
    Cents debit = 0, credit = 0;
    std::string number;  // the document's, or the one the settlement names
};

struct LedgerRow {
    std::string csx;  // "0" opening, "1" a month with movements, "2" a year's last month
    int year = 0, month = 0;
    std::string unit, name;
    Cents balance = 0, debit = 0, credit = 0;
    // What the year column says: 期初余额; the year; the year and 年末余额, or in the range's last
    // year when it stops before December "2026年6月末余额".
    std::string label;
    // The sums of the unit's months of this row's year from the first down to this one; a row that
    // is no month's stands alone. The yearly rate restarts with each year.
    Cents debitSoFar = 0, creditSoFar = 0;
};

struct BalanceRow {
    std::string unit, name;
    Cents opening = 0, debit = 0, credit = 0, closing = 0;
};

struct DetailLine {
    std::string csx;  // "0" opening, "1" a document, "2" a settlement, "9" closing
    std::string date;
    Cents debit = 0, credit = 0, balance = 0;  // balance: the running balance after the line
    std::string number;                        // a movement's document number
};

inline constexpr int kBands = 6;
using BandEnds = std::array<int, kBands - 1>;

struct AgingRow {
    std::string unit, name;
    Cents total = 0;
    // By age at the as-of date: a document's open amount by its own date; a settlement up to the
    // as-of date of a document dated after it (an advance) by the settlement's date.
    std::array<Cents, kBands> bands{};
};

struct ListedDocument {
    std::int64_t id = 0;
    std::string cdjh, ddjrq, cdwdm;
    std::optional<std::string> supplierName;  // none for a code that is no supplier
    Cents nje = 0, nye = 0;
};

struct Finding {
    std::string rule;               // "1" .. "9", "A" .. "D", as the consistency report numbers them
    std::string cdjh, date, cdwdm;  // date: "" for none
    std::optional<Cents> amount, stored, computed, difference;
    std::optional<std::int64_t> voucher, count;
    std::string code;          // the account or the class the rule is about
    std::string documentDate;  // a settlement's document's date; "" for none
};

// A row of the AP-to-GL reconciliation at a date: "0" the subledger (the suppliers' balances), "1"
// the control accounts' balance in the ledger, then the items between them with their shares of the
// difference: "2" a document without a voucher in the ledger, "3" such a settlement, "4" a control
// line of a voucher no document or settlement carries, "5" a voucher posting another sum than its
// documents and settlements, "6" a document on another account (no share), "7" a code that is no
// supplier whose documents the ledger holds but no supplier's balance does, "9" a supplier with a
// debit balance (no share).
struct ReconciliationRow {
    std::string rule, cdjh, date, cdwdm, ckmdm;  // date "" for none
    std::optional<std::int64_t> voucher;
    Cents amount = 0;
    std::optional<Cents> ledger, share;
};

class Model {
  public:
    explicit Model(Tables tables);
    Model(const Model&) = delete;  // the indexes point into the tables
    Model& operator=(const Model&) = delete;

    std::vector<Unit> units(const UnitRange& range) const;
    // Every movement of the unit, at any date, in detail order.
    std::vector<Movement> movements(const Unit& unit, UnitKind kind) const;

    // The supplier ledger over the months: per unit the opening row, a row per month with movements
    // and per year with such months its last month's balance; by unit, csx, year, month.
    std::vector<LedgerRow> ledger(const UnitRange& range, const std::string& fromMonth,
                                  const std::string& toMonth) const;
    // The balance report: units whose closing balance lies in [lowest, highest]; with
    // `movingOnly`, only units with a document or settlement in the months.
    std::vector<BalanceRow> balances(const UnitRange& range, const std::string& fromMonth,
                                     const std::string& toMonth, Cents lowest, Cents highest,
                                     bool movingOnly = false) const;
    // A unit's detail lines over the months with their running balance.
    std::vector<DetailLine> detail(const Unit& unit, UnitKind kind, const std::string& fromMonth,
                                   const std::string& toMonth) const;
    // The aged payables at the end of `asOf` ("yyyy-mm-dd").
    std::vector<AgingRow> aging(const UnitRange& range, const std::string& asOf, const BandEnds& ends) const;
    // The payable documents dated from `firstDay` to `lastDay`, by supplier, date and id.
    std::vector<ListedDocument> documents(const std::string& firstDay, const std::string& lastDay) const;
    // The consistency findings of the supplier codes from..to over the days firstDay..lastDay (an
    // empty lastDay leaves the period open), by rule, code, number and date.
    std::vector<Finding> findings(const std::string& from, const std::string& to, const std::string& firstDay,
                                  const std::string& lastDay) const;

    // The reconciliation of the supplier codes from..to at the end of `asOf` ("yyyy-mm-dd") on the
    // control accounts whose codes begin with `prefix`; by rule, code, number, voucher, date,
    // account and amount.
    std::vector<ReconciliationRow> reconciliation(const std::string& from, const std::string& to,
                                                  const std::string& asOf, const std::string& prefix) const;

    // The payable document a valid payable settlement belongs to; nullptr for none.
    const Document* settled(const Settlement& s) const;
    // A payable document's open amount from its settlements dated up to `until` (a date-time
    // text; "" for all).
    Cents openAmount(const Document& d, const std::string& until = {}) const;

    const Tables& tables() const { return t_; }

  private:
    // The unit code a supplier code falls in for `kind`; nullopt when none.
    std::optional<std::string> unitOf(const std::string& supplier, UnitKind kind) const;
    bool isClass(const std::string& code) const;  // a code of the class table

    Tables t_;
    std::map<std::string, const Document*> firstByNumber_;                  // payable documents
    std::map<std::int64_t, std::vector<const Settlement*>> settlementsOf_;  // by document id
    std::map<std::string, const Supplier*> supplierByCode_;
};

// Days from 1970-01-01 of a "yyyy-mm-dd..." text, and back.
long dayNumber(const std::string& date);
std::string dayText(long day);

}  // namespace acp::reference
