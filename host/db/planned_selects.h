#pragma once
// SELECTs the embedded backend answers by a plan of its own, with the rows of the SQL in its order.
// Such a statement is a WITH clause naming what the plan reads, then the plan's tag (a comment: the
// statement stays the same SQL on every backend, and the server runs it as written), then the rest.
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

}  // namespace acp::db
