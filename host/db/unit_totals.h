#pragma once
// The ledger and the balance report of an open unit range, summed in memory: the documents of the
// side are read once in their clustering order and the settlements once in document-number order,
// each movement added to its unit (and month). The procedures' SQL groups the same movements by a
// month built as text and finds each settlement's document by a search; both cost more than the
// movements themselves once there are hundreds of thousands of them.
#include <memory>
#include <string_view>
#include <vector>

#include "host/runtime/transaction.h"

namespace acp::db {

// The rows of `sql` (pr_acr402_01 or pr_acr403_01 with the bound arguments `bound`) in its order.
// `units` is the statement's WITH clause up to its movements: opt (d1, d2), units (code, name) and
// sup (cgysdm, code). Runs `sql` itself where the sums could come out otherwise than the SQL's: cells
// stored otherwise than the schema's types, dates whose month is no six digits or lies past the last,
// amounts whose sums could pass 64 bits, more months than the ledger's sums hold, arguments out of
// the usual shape, other declared column types.
std::unique_ptr<Cursor> ledgerInMemory(Transaction& t, std::string_view units, std::string_view sql,
                                       const Params& bound, const std::vector<ValueType>& types);
std::unique_ptr<Cursor> balanceInMemory(Transaction& t, std::string_view units, std::string_view sql,
                                        const Params& bound, const std::vector<ValueType>& types);

}  // namespace acp::db
