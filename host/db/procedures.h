#pragma once
// The stored procedures of the SQLite backend: one SQL statement each (run as written or by a plan
// of the same rows), with typed named parameters.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/procedure_params.h"
#include "host/runtime/transaction.h"

namespace acp::db {

struct Procedure {
    const ProcedureSignature* signature;  // the name and the parameters, shared with the server backend
    std::string sql;                      // ASCII; parameters as :name
    Params constants;                     // non-ASCII constants the body needs, bound as :k_...
    // Other forms of the same statement, each steering the planner to another index; `choose`
    // picks one from the converted arguments (0 = `sql`, n = variants[n - 1]).
    std::vector<std::string> variants;
    std::size_t (*choose)(const Params& bound) = nullptr;
    // Where the embedded backend answers the call by another plan than stepping sqlFor(): the rows
    // it returns are those of sqlFor() in the same order.
    std::unique_ptr<Cursor> (*plan)(Transaction& t, const Procedure& proc, const Params& bound,
                                    const std::vector<ValueType>& types) = nullptr;

    const std::string& sqlFor(const Params& bound) const {
        const std::size_t n = choose ? choose(bound) : 0;
        return n == 0 || n > variants.size() ? sql : variants[n - 1];
    }
};

// nullptr when no procedure has this name (compared without case; a ':' or '@' prefix and any
// ";n" number are allowed).
const Procedure* findProcedure(std::string_view name);
const std::vector<Procedure>& procedures();

// Converts and names the caller's arguments for `proc`: "" or an error text.
GbkText prepareArguments(const Procedure& proc, const Params& given, Params& out);

}  // namespace acp::db
