#pragma once
// Reading one cell under the storage conventions: the per-cell path of every retrieval, kept
// inline so the cursor's get() compiles into one function.
#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/db/cells.h"
#include "host/db/sqlite_util.h"
#include "host/runtime/text.h"

namespace acp::db {

// A non-null cell's bytes as a text column reads them: a number as SQLite writes it.
[[gnu::always_inline]] inline std::string_view storedText(sqlite3_value* v, int stored) {
    if (stored == SQLITE_TEXT || stored == SQLITE_BLOB) {
        const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
    }
    return reinterpret_cast<const char*>(sqlite3_value_text(v));
}

// The cell of a text column without a copy, valid until the statement steps on.
[[gnu::always_inline]] inline LentText lendStoredText(sqlite3_stmt* stmt, int column) {
    sqlite3_value* v = sqlite3_column_value(stmt, column);
    const int stored = sqlite3_value_type(v);
    if (stored == SQLITE_NULL) return {LentText::Null, {}};
    return {LentText::Text, storedText(v, stored)};
}

// A non-null amount cell: integer or real hundredths, or the amount's text ("12.50"); null and `bad`
// set for one that holds no amount. The one rule for amounts, whether a retrieval reads the cell or
// a sum in SQL takes it (amount()).
[[gnu::always_inline]] inline Value readAmount(sqlite3_value* v, int stored, bool& bad) {
    if (stored == SQLITE_INTEGER) return Decimal(sqlite3_value_int64(v), 2);
    if (stored == SQLITE_FLOAT) {
        if (auto units = roundedInteger(sqlite3_value_double(v))) return Decimal(*units, 2);
        bad = true;
        return {};
    }
    return fromStoredText(storedText(v, stored), ValueType::Decimal, bad);
}

// The cell as `type`: null for a null cell; null and `bad` set for one that holds no value of that
// type (cells.h). Amounts are stored as integer or real hundredths, or as the amount's text ("12.50").
// The value comes back directly, not in an optional: this is the per-cell path of every retrieval.
[[gnu::always_inline]] inline Value readColumn(sqlite3_stmt* stmt, int column, ValueType type, bool& bad) {
    // One call into the statement per column; the value functions need no connection mutex
    // (connections are opened without one and used by one thread).
    sqlite3_value* v = sqlite3_column_value(stmt, column);
    const int stored = sqlite3_value_type(v);
    if (stored == SQLITE_NULL) return {};
    auto bytes = [v, stored] { return storedText(v, stored); };  // for text and blob cells
    auto fromText = [&] { return fromStoredText(bytes(), type, bad); };
    switch (type) {
        case ValueType::Text:
            return std::string(storedText(v, stored));
        case ValueType::Decimal:
            return readAmount(v, stored, bad);
        case ValueType::Long:
            if (stored == SQLITE_INTEGER) return static_cast<std::int64_t>(sqlite3_value_int64(v));
            if (stored == SQLITE_FLOAT) {
                if (auto whole = wholeInteger(sqlite3_value_double(v))) return *whole;
                bad = true;
                return {};
            }
            return fromText();
        case ValueType::Number:
            if (stored == SQLITE_INTEGER || stored == SQLITE_FLOAT) return sqlite3_value_double(v);
            return fromText();
        case ValueType::DateTime:
            if (stored == SQLITE_TEXT || stored == SQLITE_BLOB) {
                if (auto t = parseStored(bytes())) return *t;
                return fromText();
            }
            bad = true;
            return {};
    }
    return {};
}

// What a value holds, for an error text.
inline std::string heldValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return heldNumber(sqlite3_value_double(v));
        default:
            return heldText(storedText(v, SQLITE_BLOB));  // a text's or a blob's bytes
    }
}

// The error of a cell that `readColumn` could not read, at row `row` (from 1).
// SQLite names the column and the table in UTF-8.
inline GbkText unreadableCell(sqlite3_stmt* stmt, long row, int column, ValueType type) {
    const char* name = sqlite3_column_name(stmt, column);
    const char* table = sqlite3_column_table_name(stmt, column);
    return unreadableCellText(row, name ? gbk(name) : std::to_string(column + 1), gbk(table ? table : ""),
                              type, heldValue(sqlite3_column_value(stmt, column)));
}

}  // namespace acp::db
