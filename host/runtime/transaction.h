#pragma once
// The transaction object behind sqlca: SELECTs with named arguments, procedure calls with named
// parameters, single-row look-ups and the status of the last statement. Every argument is bound;
// no value is ever pasted into SQL text. The backends (SQLite, a Transact-SQL server) live in host/db.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/encoded_text.h"
#include "host/runtime/value.h"

namespace acp {

struct NamedValue {
    std::string name;  // without ':' or '@'
    Value value;
};
using Params = std::vector<NamedValue>;

// A stored amount column as a sum in SQL takes it, on every backend. A whole number passes as it
// is; any other cell goes to CHOOSE(1, column), which on the embedded backend reads it by the rule
// of a retrieval's amount cells (integer hundredths) and stops the statement with the same refusal
// when it holds no amount, instead of counting it as 0. On the server CHOOSE(1, x) is x, a decimal.
inline std::string storedAmount(std::string_view column) {
    const std::string c(column);
    return "CASE WHEN " + c + " = CAST(" + c + " AS BIGINT) THEN " + c + " ELSE choose(1, " + c + ") END";
}

// Status of the last statement, the host's sqlca.sqlcode convention: 0 ok, 100 no row, -1 error.
struct DbStatus {
    long code = 0;
    GbkText text;  // the database's own error text
    bool ok() const { return code != -1; }
};

// A text cell lent by a cursor without a copy: its bytes stay valid until the cursor moves.
struct LentText {
    enum State : std::uint8_t { NotLent, Null, Text };
    State state = NotLent;  // NotLent: the cursor holds no bytes to lend; read the cell by get()
    std::string_view bytes;
};

// Rows of one statement, read one at a time. Values come typed as the caller declared the columns:
// text as GBK bytes, decimals exact (scale 2), integers, doubles, date-times.
class Cursor {
  public:
    virtual ~Cursor() = default;
    // Advances to the next row; false at the end or on an error (the transaction's status tells which).
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    virtual Value get(int column) const = 0;  // 0-based
    // A text column's cell without a copy, for callers that copy the bytes anyway (the row store).
    virtual LentText lendText(int column) const {
        (void)column;
        return {};
    }
    // The cell as the cursor holds it already, without a copy, until the cursor moves; nullptr when
    // it makes each value as it is read (then read it by get()).
    virtual const Value* peek(int column) const {
        (void)column;
        return nullptr;
    }
};

class Transaction {
  public:
    virtual ~Transaction() = default;

    // `sql` names its arguments as :name. `types` declares the result columns in order; a statement
    // returning other columns than declared fails with a clear status. nullptr on error.
    virtual std::unique_ptr<Cursor> select(std::string_view sql, const Params& args,
                                           const std::vector<ValueType>& types) = 0;
    // A stored procedure by name with named parameters; result as for select.
    virtual std::unique_ptr<Cursor> call(std::string_view procedure, const Params& params,
                                         const std::vector<ValueType>& types) = 0;
    // First column of the first row; nullopt when there is no row (status 100) or on error (-1).
    virtual std::optional<Value> lookup(std::string_view sql, const Params& args, ValueType type) = 0;

    virtual const DbStatus& status() const = 0;

    // While a statement works, before its first row too (a procedure that sorts and groups), `tick`
    // is called now and then; returning false interrupts the statement. nullptr ends it. A backend
    // that cannot do so ignores it.
    virtual void setWaitTick(std::function<bool()> tick) { (void)tick; }
};

}  // namespace acp
