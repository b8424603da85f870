#pragma once
// The payables reconciled with their control accounts, formed in memory: the ledger's lines, the
// side's documents and its valid settlements are each read once, what each voucher books, posts and
// carries is summed in a table by id, and each settlement finds the owner of its number in a table
// by number. The view's SQL groups the ledger's lines per voucher twice, searches the booked
// vouchers per document and settlement and each settlement's owner per settlement; at a million
// documents those cost many times the reading itself.
#include <memory>
#include <string_view>
#include <vector>

#include "host/runtime/transaction.h"

namespace acp::db {

// Whether `sql` is the reconciliation tagged for the plan (planned_selects.h).
bool isReconciliation(std::string_view sql);

// The rows of the tagged statement `sql` with the arguments `args` (the supplier codes :as_dm1 ..
// :as_dm2, :as_rq the day after the as-of date or null for no end, :as_km the control accounts as a
// LIKE pattern escaped by '\'), in its order. Every condition on an argument is the SQL's own,
// evaluated by the passes. Runs the statement itself where the rows could come out otherwise than
// its SQL's: cells stored otherwise than the schema's types, a condition that is null, amounts whose
// sums could pass 64 bits, voucher ids too far apart for a table, other declared column types.
std::unique_ptr<Cursor> reconciliationInMemory(Transaction& t, std::string_view sql, const Params& args,
                                               const std::vector<ValueType>& types);

}  // namespace acp::db
