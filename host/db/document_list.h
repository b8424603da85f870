#pragma once
// The document list of a whole side, joined in memory: the documents are stepped in their clustering
// order without joins, and each row's supplier, account, operator and voucher come from tables read
// once. Four searches of a b-tree per row cost more than the documents themselves once there are
// hundreds of thousands of them.
#include <memory>
#include <string_view>
#include <vector>

#include "host/runtime/transaction.h"

namespace acp::db {

// The rows of `joinedSql` (documents with cgysmc, ckmmc, cczymc, dpzrq, cpzzdm, npzh appended, from
// LEFT JOINs on sysc12, gl_km, sys_czy and gl_pz by their keys) read as `documentsSql` (the same
// documents without the joins) joined in memory. Runs `joinedSql` itself where the in-memory form
// cannot hold the vouchers compactly (ids far apart, other column types) or a look-up table fails to
// read.
std::unique_ptr<Cursor> joinDocumentList(Transaction& t, std::string_view documentsSql,
                                         std::string_view joinedSql, const Params& bound,
                                         const std::vector<ValueType>& types);

}  // namespace acp::db
