#pragma once
// Values between the runtime and db-lib: a result cell read as the type the caller asks for, and a
// parameter as the bytes of its declared type.
#include <sybdb.h>
#include <sybfront.h>

#include <optional>
#include <string>

#include "host/db/tds_statement.h"
#include "host/runtime/value.h"

namespace acp::tds {

// The longest cell the backend takes, longer than any column the module reads holds: the server is
// told to send no more of a long text than one byte past it, and a longer cell is refused, so a
// row never costs more memory than its columns' bound.
inline constexpr DBINT kMostCellBytes = 65536;

// The current row's `column` (from 1) as `want`; null for a null cell, nullopt for a cell that
// holds no value of that type (cells.h).
std::optional<Value> readColumn(DBPROCESS* proc, int column, ValueType want);
// The same for a cell of the column's `type` whose dbdata() and dbdatlen() the caller has read.
std::optional<Value> readCell(DBPROCESS* proc, int type, const BYTE* data, DBINT len, ValueType want);
// Whether the column type holds text, which comes in the client character set.
bool isCharType(int type);
// What the current row's `column` holds, for an error text.
std::string heldCell(DBPROCESS* proc, int column);

// The bytes of one parameter, kept until the call is sent.
struct Encoded {
    int type = SYBVARCHAR;
    DBINT maxlen = -1;
    DBINT datalen = 0;
    std::string bytes;
    bool null = false;
};

// false when the value does not fit the parameter's declared type.
bool encode(DBPROCESS* proc, const RpcParam& p, Encoded& e);

}  // namespace acp::tds
