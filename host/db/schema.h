#pragma once
// The SQLite schema of the accounting database: tables, views and indexes.
#include <cstdint>
#include <string_view>

namespace acp::db {

// Tables and views, run on an empty database before any row goes in.
std::string_view schemaTables();
// Indexes, created after the bulk inserts (cheaper than maintaining them row by row).
std::string_view schemaIndexes();
// A number that changes with the schema's text: the demo database carries it as its user_version,
// so one made by an older program is known and made again.
std::int32_t schemaStamp();

}  // namespace acp::db
