#pragma once
// Shared pieces of the SQLite reader and writer: owning handles, value binding and reading under
// the storage conventions (amounts as integer hundredths, date-times as text), and the SQL
// functions registered on every connection.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/runtime/transaction.h"

struct sqlite3;
struct sqlite3_stmt;

namespace acp::db {

struct ConnectionCloser {
    void operator()(sqlite3* db) const;
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The connection's last error (SQLite speaks UTF-8).
GbkText errorText(sqlite3* db);

// Binds one value to parameter `index` (1-based): text as its bytes, a decimal as integer
// hundredths (half away from zero), a date-time as 'yyyy-mm-dd hh:mm:ss', integers and doubles as
// they are. `copy` false lets SQLite use the caller's text in place: only when the statement is
// stepped and reset before `value` goes away. Returns the SQLite result code.
int bindValue(sqlite3_stmt* stmt, int index, const Value& value, bool copy = true);

// Binds every named parameter of the statement from `params` (names without ':').
// Returns "" or the error (a parameter the statement needs but `params` lacks).
GbkText bindNamed(sqlite3_stmt* stmt, const Params& params, bool copy = true);

// 'yyyy-mm-dd hh:mm:ss' (and the other forms DateTime::parse knows).
std::optional<DateTime> parseStored(std::string_view s);

// space(n), like(pattern, text[, escape]) with byte semantics: case-sensitive, '%' any run of
// bytes, '_' one character (a GBK double-byte character counts as one), and choose(1, amount),
// which refuses a stored amount that holds none (sqlite_util.cpp).
int registerFunctions(sqlite3* db);

// The like matcher behind the SQL function (pattern first, as SQLite passes it).
bool likeMatch(std::string_view pattern, std::string_view text, int escape = -1);

}  // namespace acp::db
