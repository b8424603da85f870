#pragma once
// SELECTs the embedded backend answers by a plan of its own, with the rows of the SQL in its order.
// Such a statement is a WITH clause naming what the plan reads, then the plan's tag (a comment: the
// statement stays the same SQL on every backend, and the server runs it as written), then the rest.
#include <initializer_list>
#include <string>
#include <string_view>

namespace acp::db {

// The aged payables of every unit of a range (kAgingResult), summed in memory (aged_totals.h): the
// WITH clause holds units(code, name), the range's units; by class also sup(cgysdm, code), each
// supplier the range counts with its unit, while by supplier each unit is the supplier of its code.
inline constexpr std::string_view kAgedBySupplierTag = "/* aged by supplier */";
inline constexpr std::string_view kAgedByClassTag = "/* aged by class */";

// The payables reconciled with their control accounts (kReconciliationResult), from one pass over
// each of the ledger's lines, the documents and the settlements (reconciliation_totals.h): the tag
// stands between the WITH clause and the final SELECT, whose rows the plan forms itself.
inline constexpr std::string_view kReconciliationTag = "/* reconciled in one pass */";

// Which of `tags` a planned SELECT carries and where (`at` npos: the statement is not planned).
struct PlanTag {
    std::string_view tag;
    std::size_t at = std::string_view::npos;
    bool found() const { return at != std::string_view::npos; }
};
inline PlanTag findPlanTag(std::string_view sql, std::initializer_list<std::string_view> tags) {
    if (sql.starts_with("WITH "))
        for (const std::string_view tag : tags)
            if (const std::size_t at = sql.find(tag); at != std::string_view::npos) return {tag, at};
    return {};
}

// The statement without its tag: what the SQL answers where the plan does not.
inline std::string withoutTag(std::string_view sql, const PlanTag& t) {
    return std::string(sql.substr(0, t.at)) + std::string(sql.substr(t.at + t.tag.size()));
}

}  // namespace acp::db
