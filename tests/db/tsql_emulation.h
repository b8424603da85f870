#pragma once
// The server's procedures (host/db/schema/tsql/03_procedures.sql) and the SELECT texts of the data
// views, as the server backend sends them, run in SQLite, so that their rows can be compared with
// the embedded backend's on the same data. No server is at hand: each statement is translated
// clause by clause by a small, fixed set of textual rewrites (listed in tsql_emulation.cpp), a form
// the server does not have is refused, and the Transact-SQL functions the texts use are SQLite functions that
// keep the server's rules where the results depend on them: datetime holds 1753-01-01 on and fails
// before, date and datetime2 hold every day from 0001-01-01, a date overflowing 9999-12-31 fails.
// What the emulation cannot see: implicit conversions between the server's types (a datetime
// compared with a date), and plans.
#include <string>
#include <vector>

#include "host/db/sqlite_util.h"
#include "host/runtime/transaction.h"

namespace acp::test {

struct TsqlFunction {  // an inline table-valued function
    std::string name;
    std::vector<std::string> params;  // names without '@'
    std::string body;                 // the SELECT, translated
};

struct TsqlProcedure {
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;  // name without '@', declared type
    std::string statement;                                    // translated, the functions it uses in front
};

class TsqlEmulation {
  public:
    // Reads and translates the script; problems() lists what it could not read or translate.
    explicit TsqlEmulation(const std::string& script);
    const std::vector<std::string>& problems() const { return problems_; }
    const TsqlProcedure* procedure(std::string_view name) const;

    // Opens the database read-only with the emulated functions; "" or the error.
    std::string open(const std::string& path);
    // Calls `procedure` with the caller's arguments as the server backend sends them, reading each
    // result column as `types` says. "" or the error (the server's would-be message).
    std::string call(std::string_view procedure, const Params& args, const std::vector<ValueType>& types,
                     std::vector<std::vector<Value>>& rows);
    // Runs a data view's SELECT text as the server backend sends it: the call of sp_executesql it
    // builds from `sql` and the caller's arguments, its text translated and its parameters bound as
    // declared. "" or the error (a form the server does not have among them).
    std::string select(std::string_view sql, const Params& args, const std::vector<ValueType>& types,
                       std::vector<std::vector<Value>>& rows);
    // The names of the columns `procedure` returns, as its statement declares them; empty when it
    // cannot be prepared.
    std::vector<std::string> columnNames(std::string_view procedure);

  private:
    std::string translate(std::string sql, const std::vector<std::pair<std::string, std::string>>& params);
    std::string withFunctions(const std::string& statement);
    std::string run(const std::string& statement, const Params& bound, const std::vector<ValueType>& types,
                    std::vector<std::vector<Value>>& rows);

    std::vector<TsqlFunction> functions_;
    std::vector<TsqlProcedure> procedures_;
    std::vector<std::string> problems_;
    db::Connection db_;
};

}  // namespace acp::test
