#pragma once
// The aged payables of every unit of a range, summed in memory: the payable documents read once in
// their clustering order and the valid settlements once in document-number order (unit_movements.h),
// each amount added to its unit's balance and to the age bands its date falls in. The view's SQL
// groups the same amounts per unit twice and finds each settlement's document by a search; both cost
// more than the amounts themselves once there are hundreds of thousands of them.
#include <memory>
#include <string_view>
#include <vector>

#include "host/runtime/transaction.h"

namespace acp::db {

// Whether `sql` is an aged payables statement tagged for the plan (planned_selects.h).
bool isAgedByUnit(std::string_view sql);

// The rows of the tagged statement `sql` with the arguments `args` (the units' code range :as_dm1 ..
// :as_dm2, :as_rq0 the day after the as-of date or null for no end, :as_rq1 .. :as_rq5 the first
// days of bands 1 to 5), in its order. Runs the statement itself where the sums could come out
// otherwise than its SQL's: cells stored otherwise than the schema's types, amounts whose sums
// could pass 64 bits, bounds that are not dates, other declared column types.
std::unique_ptr<Cursor> agedInMemory(Transaction& t, std::string_view sql, const Params& args,
                                     const std::vector<ValueType>& types);

}  // namespace acp::db
