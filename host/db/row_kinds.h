#pragma once
// The kinds of rows the per-unit procedures return (told apart by their csx): the label each kind
// carries, whether it carries debit and credit, and what its balance is. The embedded procedures
// take their labels from here, and both backends' procedures are held to it by tests, so the two
// copies cannot drift apart on what a row means.
#include <string_view>

namespace acp::db {

enum class RowLabel {
    Fixed,        // `label` itself
    Year,         // the row's year, four digits
    YearBalance,  // the row's year followed by `label`; in the range's last year, when the range
                  // stops before December, the year, `beforeMonth`, the last month and `afterMonth`
    Summary,      // the summary of the row's own movement
};

enum class RowBalance {
    Opening,  // the balance before the first month
    Running,  // the balance after this row (the ledger: at the month's end)
    YearEnd,  // the balance after the year's last month within the range
};

struct RowKind {
    std::string_view procedure;
    std::string_view csx;
    RowLabel form;
    std::string_view label;  // UTF-8; Fixed and YearBalance only
    bool movements;          // debit and credit are the row's own; otherwise both are 0
    RowBalance balance;
    std::string_view beforeMonth = {}, afterMonth = {};  // YearBalance only
};

// A year row carries no amounts: the ledger's totals add every row, and a year's movements are in
// its months already.
inline constexpr RowKind kRowKinds[] = {
    {"pr_acr402_01", "0", RowLabel::Fixed, "期初余额", false, RowBalance::Opening},
    {"pr_acr402_01", "1", RowLabel::Year, "", true, RowBalance::Running},
    {"pr_acr402_01", "2", RowLabel::YearBalance, "年末余额", false, RowBalance::YearEnd, "年", "月末余额"},
    {"pr_acr404_01", "0", RowLabel::Fixed, "期初余额", false, RowBalance::Opening},
    {"pr_acr404_01", "1", RowLabel::Summary, "", true, RowBalance::Running},  // a document
    {"pr_acr404_01", "2", RowLabel::Summary, "", true, RowBalance::Running},  // a settlement
    {"pr_acr404_01", "9", RowLabel::Fixed, "期末余额", false, RowBalance::Running},
};

// nullptr when the procedure has no such row kind.
constexpr const RowKind* findRowKind(std::string_view procedure, std::string_view csx) {
    for (const RowKind& k : kRowKinds)
        if (k.procedure == procedure && k.csx == csx) return &k;
    return nullptr;
}

}  // namespace acp::db
