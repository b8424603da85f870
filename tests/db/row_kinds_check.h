#pragma once
// Rows of a per-unit procedure held to the shared row-kind table (host/db/row_kinds.h): every row
// is a kind of the table, its label has the kind's form, a kind without movements carries 0 debit
// and 0 credit, and its balance is what the kind says.
#include <map>
#include <string>
#include <vector>

#include "host/db/row_kinds.h"
#include "host/runtime/text.h"
#include "host/runtime/value.h"

namespace acp::test {

// Where a procedure's result holds what the check reads.
struct RowColumns {
    std::size_t unit, csx, label, year, debit, credit, balance;
};
inline constexpr RowColumns k402Columns{4, 0, 1, 2, 7, 8, 6};
inline constexpr RowColumns k404Columns{1, 0, 7, 3, 8, 9, 10};

// A year row's label: `lastMonth` ("yyyymm") is the range's last month.
inline std::string yearBalanceLabel(const db::RowKind& kind, int year, std::string_view lastMonth) {
    const int month = std::stoi(std::string(lastMonth.substr(4, 2)));
    if (std::to_string(year) != lastMonth.substr(0, 4) || month == 12)
        return std::to_string(year) + std::string(kind.label);
    return std::to_string(year) + std::string(kind.beforeMonth) + std::to_string(month) +
           std::string(kind.afterMonth);
}

// "" when every row agrees, else what the first disagreeing row breaks. `lastMonth` ("yyyymm") is
// the range's last month.
inline std::string checkRowKinds(std::string_view procedure, const std::vector<std::vector<Value>>& rows,
                                 const RowColumns& c, std::string_view lastMonth) {
    std::string unit;
    Decimal running;
    std::map<int, Decimal> yearEnd;  // the unit's balance after its last running row of each year
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<Value>& r = rows[i];
        const std::string where = "row " + std::to_string(i + 1) + " (unit " + utf8(r[c.unit].text()) +
                                  ", csx " + r[c.csx].text() + "): ";
        const db::RowKind* kind = db::findRowKind(procedure, r[c.csx].text());
        if (!kind) return where + "no such kind";
        const int year =
            r[c.year].isDateTime() ? r[c.year].dateTime().year : static_cast<int>(r[c.year].integer());
        const std::string label = utf8(r[c.label].isNull() ? std::string() : r[c.label].text());
        const std::string fixed(kind->label);
        if ((kind->form == db::RowLabel::Fixed && label != fixed) ||
            (kind->form == db::RowLabel::Year && label != std::to_string(year)) ||
            (kind->form == db::RowLabel::YearBalance && label != yearBalanceLabel(*kind, year, lastMonth)))
            return where + "label " + label;
        const Decimal debit = r[c.debit].asDecimal(), credit = r[c.credit].asDecimal();
        if (!kind->movements && (!debit.isZero() || !credit.isZero()))
            return where + "amounts " + debit.toString() + " " + credit.toString();
        const Decimal balance = r[c.balance].asDecimal();
        if (r[c.unit].text() != unit) {
            if (kind->balance != db::RowBalance::Opening)
                return where + "the unit's block opens with another kind";
            unit = r[c.unit].text();
            yearEnd.clear();
        }
        Decimal expected;
        switch (kind->balance) {
            case db::RowBalance::Opening:
                expected = balance;
                if (i > 0 && rows[i - 1][c.unit].text() == unit) return where + "a second opening row";
                break;
            case db::RowBalance::Running:
                expected = running + credit - debit;
                yearEnd[year] = expected;
                break;
            case db::RowBalance::YearEnd:
                if (!yearEnd.count(year)) return where + "a year without running rows";
                expected = yearEnd[year];
                break;
        }
        if (balance != expected)
            return where + "balance " + balance.toString() + ", expected " + expected.toString();
        if (kind->balance != db::RowBalance::YearEnd) running = balance;
    }
    return {};
}

}  // namespace acp::test
