#pragma once
// The document list of a whole side, joined in memory: the documents are stepped in their clustering
// order without joins, and each row's supplier, account, operator and voucher come from tables read
// once. Four searches of a b-tree per row cost more than the documents themselves once there are
// hundreds of thousands of them.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "host/runtime/transaction.h"

namespace acp::db {

// Rows whose vouchers are looked up by id before all vouchers are read at once: enough for the first
// screens, so they come before the voucher table is read.
constexpr std::size_t kLookedUpRows = 1024;

// The rows of `joinedSql` (documents with cgysmc, ckmmc, cczymc, dpzrq, cpzzdm, npzh appended, from
// LEFT JOINs on sysc12, gl_km, sys_czy and gl_pz by their keys) read as `documentsSql` (the same
// documents without the joins) joined in memory: the first `lookedUpRows` rows' vouchers by id, the
// rest from every voucher read in one sweep (by id still where they cannot be held compactly). Runs
// `joinedSql` itself for other column types or when a look-up table of names fails to read. The
// cursor reads through `t`, which must outlive it.
std::unique_ptr<Cursor> joinDocumentList(Transaction& t, std::string_view documentsSql,
                                         std::string_view joinedSql, const Params& bound,
                                         const std::vector<ValueType>& types,
                                         std::size_t lookedUpRows = kLookedUpRows);

}  // namespace acp::db
