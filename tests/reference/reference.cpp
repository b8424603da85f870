/*
 * Answers each inquiry with plain loops over rows held in memory. The constructor indexes the
 * tables by document number, document id and supplier code, and the queries only read those
 * indexes. units() picks the units of a range and movements() turns one unit's documents and
 * settlements into dated debits and credits, which ledger(), balances() and detail() add up.
 * aging(), findings() and reconciliation() walk the tables themselves, relying on settled() or
 * openAmount() to tie settlements to documents. Dates and months are compared as text, which works
 * because their fields have fixed widths and run from year to second.
 */
#include "tests/reference/reference.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

namespace acp::reference {
namespace {

// "2026-03-15 10:00:00" gives "202603". A text shorter than five characters, such as an empty
// date, makes substr throw.
std::string monthOf(const std::string& date) {
    return date.substr(0, 4) + date.substr(5, 2);
}

// In GBK: 未分类, 期初余额, 年末余额, 年, 月末余额.
constexpr const char* kUnclassified = "\xCE\xB4\xB7\xD6\xC0\xE0";
constexpr const char* kOpening = "\xC6\xDA\xB3\xF5\xD3\xE0\xB6\xEE";
constexpr const char* kYearEnd = "\xC4\xEA\xC4\xA9\xD3\xE0\xB6\xEE";
constexpr const char* kYear = "\xC4\xEA";
constexpr const char* kMonthEnd = "\xD4\xC2\xC4\xA9\xD3\xE0\xB6\xEE";

// The empty code passes only when r.from is empty too, so a range that starts at a real code
// leaves out the unclassified unit.
bool inRange(const std::string& code, const UnitRange& r) {
    return code >= r.from && code <= r.to;
}

}  // namespace

// Only the first ten characters count, so a time of day does not change the result. 1970-01-01
// gives era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
long dayNumber(const std::string& date) {
    // Howard Hinnant's days_from_civil.
    int y = std::stoi(date.substr(0, 4));
    const int m = std::stoi(date.substr(5, 2));
    const int d = std::stoi(date.substr(8, 2));
    // Years run from March here, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // March 1 is day 0 and February 29 is day 365: (153 * 11 + 2) / 5 + 28.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097L + doe - 719468;
}

// Undoes dayNumber() with the same March-based years. Day 0 gives doe 135080, yoe 369, doy 306 and
// mp 10, hence "1970-01-01".
std::string dayText(long day) {
    day += 719468;
    const long era = (day >= 0 ? day : day - 146096) / 146097;
    const long doe = day - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 10 and 11 are January and February, which the next line
    // moves into the following calendar year.
    const long m = mp < 10 ? mp + 3 : mp - 9;
    const long y = yoe + era * 400 + (m <= 2);
    char text[64];
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", y, m, d);
    return text;
}

// The indexes hold pointers into t_, not into the argument, so t_ must not change once they are
// built. emplace keeps the first document of a number, which is the lowest id only while the
// documents come sorted.
Model::Model(Tables tables) : t_(std::move(tables)) {
    for (const Document& d : t_.documents)
        if (d.csfbs == "2") firstByNumber_.emplace(d.cdjh, &d);  // documents come in id order
    // settled() looks in firstByNumber_, so this loop has to follow the one that fills it.
    for (const Settlement& s : t_.settlements)
        if (const Document* d = settled(s)) settlementsOf_[d->id].push_back(&s);
    for (const Supplier& s : t_.suppliers) supplierByCode_[s.code] = &s;
}

// When several payable documents share a number, all its settlements go to the first one and the
// others stay open at their full amount.
const Document* Model::settled(const Settlement& s) const {
    if (s.csfbs != "2" || s.czcbs != "0") return nullptr;
    auto it = firstByNumber_.find(s.cdjh);
    return it == firstByNumber_.end() ? nullptr : it->second;
}

// A document of 100.00 with a settlement of njfje 30.00 and ndfje 0 leaves 70.00 open. The
// document's own date is not compared with `until`; callers that care check it first.
Cents Model::openAmount(const Document& d, const std::string& until) const {
    Cents open = d.nje;
    auto it = settlementsOf_.find(d.id);
    if (it == settlementsOf_.end()) return open;
    // `until` needs a time of day to take in its whole last day, since "2026-03-31" sorts before
    // "2026-03-31 10:00:00".
    for (const Settlement* s : it->second)
        if (until.empty() || s->djzrq <= until) open += s->ndfje - s->njfje;
    return open;
}

// The empty code is refused even if the class table has a row for it, as "" stands for the
// unclassified unit.
bool Model::isClass(const std::string& code) const {
    return !code.empty() && std::any_of(t_.classes.begin(), t_.classes.end(),
                                        [&](const SupplierClass& c) { return c.code == code; });
}

// nullopt and "" differ: a code that is no supplier belongs to no unit at all, while a supplier
// without a known class belongs to the unclassified unit.
std::optional<std::string> Model::unitOf(const std::string& supplier, UnitKind kind) const {
    auto it = supplierByCode_.find(supplier);
    if (it == supplierByCode_.end()) return std::nullopt;
    if (kind == UnitKind::Supplier) return supplier;
    return isClass(it->second->cls) ? it->second->cls : std::string();
}

std::vector<Unit> Model::units(const UnitRange& range) const {
    std::vector<Unit> out;
    if (range.kind == UnitKind::Supplier) {
        for (const Supplier& s : t_.suppliers)
            if (inRange(s.code, range)) out.push_back({s.code, s.name});
    } else {
        // Looks at all suppliers, not just those with documents, so the unclassified unit can
        // appear with nothing but zeros.
        const bool unclassified = std::any_of(t_.suppliers.begin(), t_.suppliers.end(),
                                              [&](const Supplier& s) { return !isClass(s.cls); });
        // Pushed first because "" sorts before every other code.
        if (unclassified && inRange("", range)) out.push_back({"", kUnclassified});
        for (const SupplierClass& c : t_.classes)
            if (!c.code.empty() && inRange(c.code, range)) out.push_back({c.code, c.description});
    }
    return out;
}

// Settlements are reached through their document and so take its supplier. One that settles no
// payable document appears under no unit.
std::vector<Movement> Model::movements(const Unit& unit, UnitKind kind) const {
    std::vector<Movement> out;
    for (const Document& d : t_.documents) {
        // An empty optional is unequal to any string, so documents of unknown suppliers are
        // skipped here for both kinds.
        if (d.csfbs != "2" || unitOf(d.cdwdm, kind) != unit.code) continue;
        out.push_back({d.ddjrq, 1, d.id, 0, d.nje, d.cdjh});
        auto it = settlementsOf_.find(d.id);
        if (it == settlementsOf_.end()) continue;
        for (const Settlement* s : it->second)
            out.push_back({s->djzrq, 2, s->id, s->njfje, s->ndfje, s->cdjh});
    }
    // Documents and settlements may share an id, so the kind has to come before it for a fixed
    // order.
    std::sort(out.begin(), out.end(), [](const Movement& a, const Movement& b) {
        return std::tie(a.date, a.kind, a.id) < std::tie(b.date, b.kind, b.id);
    });
    return out;
}

std::vector<LedgerRow> Model::ledger(const UnitRange& range, const std::string& fromMonth,
                                     const std::string& toMonth) const {
    std::vector<LedgerRow> out;
    const int firstYear = std::stoi(fromMonth.substr(0, 4));
    for (const Unit& u : units(range)) {
        Cents opening = 0;
        // The map keeps the months in calendar order, which the running balance and the change of
        // year below depend on.
        std::map<std::string, std::pair<Cents, Cents>> months;  // yyyymm -> debit, credit
        for (const Movement& m : movements(u, range.kind)) {
            const std::string month = monthOf(m.date);
            if (month < fromMonth) {
                opening += m.credit - m.debit;
            } else if (month <= toMonth) {
                months[month].first += m.debit;
                months[month].second += m.credit;
            }
        }
        // Written even for a unit without movements, with an opening of 0.
        out.push_back({"0", firstYear, 0, u.code, u.name, opening, 0, 0, kOpening, 0, 0});
        Cents balance = opening, debits = 0, credits = 0;
        // Held back until the months are done, because the rows of csx "2" follow all rows of csx
        // "1" of the unit.
        std::vector<LedgerRow> yearEnds;
        for (const auto& [month, sums] : months) {
            const int year = std::stoi(month.substr(0, 4));
            // The first month with movements in a year opens that year's closing row; a year
            // without any gets none.
            if (yearEnds.empty() || yearEnds.back().year != year) {
                const int lastMonth = std::stoi(toMonth.substr(4, 2));
                // For a range up to 202606, the row of 2025 gets the plain year-end label, while
                // that of 2026 names month 6. A range up to 202612 gives both the plain label.
                const std::string label =
                    toMonth.substr(0, 4) == month.substr(0, 4) && lastMonth != 12
                        ? std::to_string(year) + kYear + std::to_string(lastMonth) + kMonthEnd
                        : std::to_string(year) + kYearEnd;
                yearEnds.push_back({"2", year, 0, u.code, u.name, 0, 0, 0, label, 0, 0});
                // Only the yearly sums restart; the balance runs on across years.
                debits = credits = 0;
            }
            balance += sums.second - sums.first;
            debits += sums.first;
            credits += sums.second;
            out.push_back({"1", year, std::stoi(month.substr(4, 2)), u.code, u.name, balance, sums.first,
                           sums.second, month.substr(0, 4), debits, credits});
            // Overwritten month by month, so the row ends up with the balance of the year's last
            // month that has movements.
            yearEnds.back().balance = balance;
        }
        out.insert(out.end(), yearEnds.begin(), yearEnds.end());
    }
    return out;
}

// Movements before fromMonth go into the opening balance and those after toMonth are ignored. An
// opening of 100.00, credits of 50.00 and debits of 30.00 close at 120.00.
std::vector<BalanceRow> Model::balances(const UnitRange& range, const std::string& fromMonth,
                                        const std::string& toMonth, Cents lowest, Cents highest,
                                        bool movingOnly) const {
    std::vector<BalanceRow> out;
    for (const Unit& u : units(range)) {
        BalanceRow row{u.code, u.name};
        bool moved = false;
        for (const Movement& m : movements(u, range.kind)) {
            const std::string month = monthOf(m.date);
            if (month < fromMonth) {
                row.opening += m.credit - m.debit;
            } else if (month <= toMonth) {
                row.debit += m.debit;
                row.credit += m.credit;
                // Set by the movement itself, not its amount, so a unit whose movements cancel out
                // or are zero still counts as moved.
                moved = true;
            }
        }
        row.closing = row.opening + row.credit - row.debit;
        // Both limits are inclusive and apply to the closing balance alone.
        if (row.closing < lowest || row.closing > highest || (movingOnly && !moved)) continue;
        out.push_back(row);
    }
    return out;
}

std::vector<DetailLine> Model::detail(const Unit& unit, UnitKind kind, const std::string& fromMonth,
                                      const std::string& toMonth) const {
    Cents opening = 0;
    std::vector<DetailLine> lines;
    for (const Movement& m : movements(unit, kind)) {
        const std::string month = monthOf(m.date);
        if (month < fromMonth)
            opening += m.credit - m.debit;
        else if (month <= toMonth)
            lines.push_back({m.kind == 1 ? "1" : "2", m.date, m.debit, m.credit, 0, m.number});
    }
    // The opening line is dated at the first moment of the range: "202603" gives "2026-03-01
    // 00:00:00".
    std::vector<DetailLine> out = {
        {"0", fromMonth.substr(0, 4) + "-" + fromMonth.substr(4, 2) + "-01 00:00:00", 0, 0, opening, ""}};
    Cents balance = opening;
    for (DetailLine& l : lines) {
        balance += l.credit - l.debit;
        l.balance = balance;
        out.push_back(l);
    }
    // Repeats the last running balance, or the opening one when the months hold no movements.
    out.push_back({"9", "", 0, 0, balance, ""});
    return out;
}

std::vector<AgingRow> Model::aging(const UnitRange& range, const std::string& asOf,
                                   const BandEnds& ends) const {
    const std::string until = asOf + " 23:59:59";
    // Each end is the last age of its band, so the ends must ascend. If the first two are 30 and
    // 60, an age of 30 falls in band 0 and 31 in band 1; an age past the last end falls in the
    // final band.
    auto bandOf = [&](const std::string& date) {
        const long age = dayNumber(asOf) - dayNumber(date);
        std::size_t band = 0;
        while (band < ends.size() && age > ends[band]) ++band;
        return band;
    };
    std::vector<AgingRow> out;
    for (const Unit& u : units(range)) {
        AgingRow row{u.code, u.name};
        for (const Document& d : t_.documents) {
            if (d.csfbs != "2" || unitOf(d.cdwdm, range.kind) != u.code) continue;
            if (d.ddjrq <= until) {
                row.bands[bandOf(d.ddjrq)] += openAmount(d, until);
                continue;
            }
            // The document is not yet due to count, but payments made on it by the date are. A
            // payment of 40.00 enters as -40.00 in the band of its own date.
            auto it = settlementsOf_.find(d.id);
            if (it == settlementsOf_.end()) continue;
            for (const Settlement* s : it->second)
                if (s->djzrq <= until) row.bands[bandOf(s->djzrq)] += s->ndfje - s->njfje;
        }
        // The total equals the unit's credits less debits up to the end of asOf, since each such
        // movement lands in exactly one band.
        for (Cents band : row.bands) row.total += band;
        out.push_back(row);
    }
    return out;
}

std::vector<ListedDocument> Model::documents(const std::string& firstDay, const std::string& lastDay) const {
    std::vector<ListedDocument> out;
    for (const Document& d : t_.documents) {
        // The last day is compared by its first ten characters so that its later hours are
        // included; the first day needs no cut, as a bare day sorts before its own times.
        if (d.csfbs != "2" || d.ddjrq < firstDay || d.ddjrq.substr(0, 10) > lastDay) continue;
        auto s = supplierByCode_.find(d.cdwdm);
        out.push_back({d.id, d.cdjh, d.ddjrq, d.cdwdm,
                       s == supplierByCode_.end() ? std::nullopt : std::optional(s->second->name), d.nje,
                       d.nye});
    }
    std::sort(out.begin(), out.end(), [](const ListedDocument& a, const ListedDocument& b) {
        return std::tie(a.cdwdm, a.ddjrq, a.id) < std::tie(b.cdwdm, b.ddjrq, b.id);
    });
    return out;
}

std::vector<Finding> Model::findings(const std::string& from, const std::string& to,
                                     const std::string& firstDay, const std::string& lastDay) const {
    auto inPeriod = [&](const std::string& date) {
        return date >= firstDay && (lastDay.empty() || date.substr(0, 10) <= lastDay);
    };
    auto inRange = [&](const std::string& code) { return code >= from && code <= to; };
    std::vector<Finding> out;
    std::map<std::string, Finding> unknown;    // rule 5, by code
    std::map<std::string, Finding> classless;  // rules C and D, by supplier
    // Entered before any document is seen, so a supplier without a valid class is reported even
    // with a count of 0.
    for (const Supplier& s : t_.suppliers)
        if (inRange(s.code) && !isClass(s.cls))
            classless.emplace(
                s.code, Finding{s.cls.empty() ? "C" : "D", "", "", s.code, 0, 0, {}, {}, {}, 0, s.cls, ""});
    // Counted over all payable documents, so a duplicate outside the period or the supplier range
    // still triggers rule 6.
    std::map<std::string, long> carriers;  // payable documents by number
    for (const Document& d : t_.documents)
        if (d.csfbs == "2") ++carriers[d.cdjh];
    // Writes through the optionals, so the finding must start with 0 in amount, stored and count.
    // The date becomes the earliest one added.
    auto addTo = [](Finding& f, const Document& d) {
        if (f.date.empty() || d.ddjrq < f.date) f.date = d.ddjrq;
        *f.amount += d.nje;
        *f.stored += d.nye;
        ++*f.count;
    };
    for (const Document& d : t_.documents) {
        if (d.csfbs != "2" || !inRange(d.cdwdm) || !inPeriod(d.ddjrq)) continue;
        // Takes all settlements whatever their date, because the stored nye is compared without
        // regard to the period.
        const Cents open = openAmount(d);
        if (open != d.nye)
            out.push_back({"1", d.cdjh, d.ddjrq, d.cdwdm, d.nje, d.nye, open, d.nye - open, {}, {}, "", ""});
        if (d.npzid > 0 && !t_.vouchers.count(d.npzid))
            out.push_back({"4", d.cdjh, d.ddjrq, d.cdwdm, d.nje, d.nye, {}, {}, d.npzid, {}, "", ""});
        if (!supplierByCode_.count(d.cdwdm))
            addTo(unknown.try_emplace(d.cdwdm, Finding{"5", "", "", d.cdwdm, 0, 0, {}, {}, {}, 0, "", ""})
                      .first->second,
                  d);
        if (carriers[d.cdjh] > 1)
            out.push_back(
                {"6", d.cdjh, d.ddjrq, d.cdwdm, d.nje, d.nye, {}, {}, {}, carriers[d.cdjh], "", ""});
        // The open amount has changed sign: 100.00 paid with 120.00 leaves -20.00.
        if ((d.nje >= 0 && open < 0) || (d.nje < 0 && open > 0))
            out.push_back({"7", d.cdjh, d.ddjrq, d.cdwdm, d.nje, d.nye, open, {}, {}, {}, "", ""});
        // An account missing from the table gives rule A only, whatever its code; B is for known
        // accounts that do not begin with 2121.
        const bool known = t_.accounts.count(d.ckmdm) > 0;
        if (!known || d.ckmdm.rfind("2121", 0) != 0)
            out.push_back(
                {known ? "B" : "A", d.cdjh, d.ddjrq, d.cdwdm, d.nje, d.nye, {}, {}, {}, {}, d.ckmdm, ""});
        if (auto it = classless.find(d.cdwdm); it != classless.end()) addTo(it->second, d);
    }
    for (const Settlement& s : t_.settlements) {
        if (s.csfbs != "2" || s.czcbs != "0" || !inPeriod(s.djzrq)) continue;
        const Cents debit = s.njfje - s.ndfje;
        if (const Document* d = settled(s)) {
            if (!inRange(d->cdwdm)) continue;
            if (s.npzid > 0 && !t_.vouchers.count(s.npzid))
                out.push_back({"8", s.cdjh, s.djzrq, d->cdwdm, debit, {}, {}, {}, s.npzid, {}, "", ""});
            if (s.djzrq < d->ddjrq)
                out.push_back({"9", s.cdjh, s.djzrq, d->cdwdm, debit, {}, {}, {}, {}, {}, "", d->ddjrq});
            continue;
        }
        // With no payable document to settle, the lowest supplier code among other documents of
        // that number decides between rules 3 and 2. The supplier range is not applied to these
        // findings.
        std::optional<std::string> receivable;
        for (const Document& d : t_.documents)
            if (d.csfbs != "2" && d.cdjh == s.cdjh && (!receivable || d.cdwdm < *receivable))
                receivable = d.cdwdm;
        out.push_back({receivable ? "3" : "2",
                       s.cdjh,
                       s.djzrq,
                       receivable.value_or(""),
                       debit,
                       {},
                       {},
                       {},
                       {},
                       {},
                       "",
                       ""});
    }
    for (auto& [code, f] : unknown) out.push_back(f);
    for (auto& [code, f] : classless) out.push_back(f);
    std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
        return std::tie(a.rule, a.cdwdm, a.cdjh, a.date) < std::tie(b.rule, b.cdwdm, b.cdjh, b.date);
    });
    return out;
}

// The shares add up to the subledger in row "0" less the ledger in row "1". Any new item or
// changed sign has to keep that sum, so items that explain no difference carry no share.
std::vector<ReconciliationRow> Model::reconciliation(const std::string& from, const std::string& to,
                                                     const std::string& asOf,
                                                     const std::string& prefix) const {
    const std::string until = asOf + " 23:59:59";
    auto inRange = [&](const std::string& code) { return code >= from && code <= to; };
    auto control = [&](const std::string& account) { return account.rfind(prefix, 0) == 0; };
    // What the ledger holds by the date: every voucher with a line, and per voucher what its
    // control lines add to the payables.
    std::set<std::int64_t> booked;
    std::map<std::int64_t, Cents> posted;
    for (const LedgerLine& l : t_.ledgerLines) {
        // A voucher dated after the day counts as absent from the ledger, so its documents turn up
        // under rule 2.
        if (l.dpzrq > until) continue;
        booked.insert(l.npzid);
        if (control(l.ckmdm)) posted[l.npzid] += l.ndfje - l.njfje;
    }
    std::vector<ReconciliationRow> out;
    struct Carried {
        Cents amount = 0;
        std::string number;
    };
    std::map<std::int64_t, Carried> carried;  // by voucher
    // Adds an item to its voucher, credits positive, and returns false when the ledger does not
    // hold the voucher, leaving the caller to list the item.
    auto carry = [&](std::int64_t voucher, Cents amount, const std::string& number) {
        if (!booked.count(voucher)) return false;
        Carried& c = carried[voucher];
        c.amount += amount;
        if (c.number.empty() || number < c.number) c.number = number;
        return true;
    };
    std::map<std::string, Cents> balanceOf;  // by supplier code
    Cents subledger = 0;
    for (const Document& d : t_.documents) {
        if (d.csfbs != "2" || !inRange(d.cdwdm) || d.ddjrq > until) continue;
        balanceOf[d.cdwdm] += d.nje;
        if (!carry(d.npzid, d.nje, d.cdjh))
            out.push_back({"2", d.cdjh, d.ddjrq, d.cdwdm, d.ckmdm, d.npzid, d.nje, {}, d.nje});
        if (!control(d.ckmdm))
            out.push_back({"6", d.cdjh, d.ddjrq, d.cdwdm, d.ckmdm, d.npzid, d.nje, {}, {}});
    }
    // The document's date is not tested, so a payment made before its document is dated already
    // lowers the balance.
    for (const Settlement& s : t_.settlements) {
        const Document* d = settled(s);
        if (!d || !inRange(d->cdwdm) || s.djzrq > until) continue;
        const Cents paid = s.njfje - s.ndfje;
        balanceOf[d->cdwdm] -= paid;
        if (!carry(s.npzid, -paid, s.cdjh))
            out.push_back({"3", s.cdjh, s.djzrq, d->cdwdm, "", s.npzid, paid, {}, -paid});
    }
    // Must follow both loops above, since only then does `carried` hold every voucher that a
    // document or settlement uses.
    for (const LedgerLine& l : t_.ledgerLines)
        if (l.dpzrq <= until && control(l.ckmdm) && !carried.count(l.npzid))
            out.push_back({"4", "", l.dpzrq, "", l.ckmdm, l.npzid, l.ndfje - l.njfje, l.ndfje - l.njfje,
                           l.njfje - l.ndfje});
    // Documents of 100.00 on a voucher whose control lines post 90.00 give a share of 10.00. A
    // voucher without control lines counts as posting 0.
    for (const auto& [voucher, c] : carried) {
        const Cents ledger = posted.count(voucher) ? posted.at(voucher) : 0;
        if (c.amount != ledger)
            out.push_back({"5", c.number, "", "", "", voucher, c.amount, ledger, c.amount - ledger});
    }
    // Balances of unknown codes stay out of the subledger, though their items were carried above;
    // the negative share takes them back out.
    for (const auto& [code, balance] : balanceOf) {
        if (!supplierByCode_.count(code)) {
            if (balance != 0) out.push_back({"7", "", "", code, "", {}, balance, {}, -balance});
            continue;
        }
        subledger += balance;
        if (balance < 0) out.push_back({"9", "", "", code, "", {}, balance, {}, {}});
    }
    Cents ledger = 0;
    for (const auto& [voucher, amount] : posted) ledger += amount;
    out.push_back({"0", "", "", "", "", {}, subledger, {}, {}});
    out.push_back({"1", "", "", "", "", {}, ledger, {}, {}});
    std::sort(out.begin(), out.end(), [](const ReconciliationRow& a, const ReconciliationRow& b) {
        return std::tie(a.rule, a.cdwdm, a.cdjh, a.voucher, a.date, a.ckmdm, a.amount) <
               std::tie(b.rule, b.cdwdm, b.cdjh, b.voucher, b.date, b.ckmdm, b.amount);
    });
    return out;
}

}  // namespace acp::reference
