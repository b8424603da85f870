#pragma once
// Reading one cell under the storage conventions: the per-cell path of every retrieval, kept
// inline so the cursor's get() compiles into one function.
#include <sqlite3.h>

#include <cmath>

#include "host/db/sqlite_util.h"

namespace acp::db {

inline Value readColumn(sqlite3_stmt* stmt, int column, ValueType type) {
    // One call into the statement per column; the value functions need no connection mutex
    // (connections are opened without one and used by one thread).
    sqlite3_value* v = sqlite3_column_value(stmt, column);
    const int stored = sqlite3_value_type(v);
    if (stored == SQLITE_NULL) return {};
    auto bytes = [v] {
        const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
    };
    switch (type) {
        case ValueType::Text:
            if (stored == SQLITE_TEXT || stored == SQLITE_BLOB) return std::string(bytes());
            return std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)));
        case ValueType::Decimal:
            // Integers and reals hold hundredths; a text holds the amount itself ("12.50").
            if (stored == SQLITE_INTEGER) return Decimal(sqlite3_value_int64(v), 2);
            if (stored == SQLITE_FLOAT)
                return Decimal(static_cast<std::int64_t>(std::llround(sqlite3_value_double(v))), 2);
            return Decimal::fromText(bytes()).rescaled(2);
        case ValueType::Long:
            if (stored == SQLITE_INTEGER) return static_cast<std::int64_t>(sqlite3_value_int64(v));
            if (stored == SQLITE_FLOAT) return static_cast<std::int64_t>(sqlite3_value_double(v));
            return Value(std::string(bytes())).as(ValueType::Long);
        case ValueType::Number:
            if (stored == SQLITE_INTEGER || stored == SQLITE_FLOAT) return sqlite3_value_double(v);
            return Value(std::string(bytes())).as(ValueType::Number);
        case ValueType::DateTime:
            if (stored == SQLITE_TEXT) {
                if (auto t = parseStored(bytes())) return *t;
            }
            return {};
    }
    return {};
}

}  // namespace acp::db
