#pragma once
// The SQLite schema of the accounting database: tables, views and indexes.
#include <string_view>

namespace acp::db {

// Tables and views, run on an empty database before any row goes in.
std::string_view schemaTables();
// Indexes, created after the bulk inserts (cheaper than maintaining them row by row).
std::string_view schemaIndexes();

}  // namespace acp::db
