#pragma once
// Statements of the server backend as remote procedure calls, built apart from the connection so
// they can be checked without a server: a procedure call names dbo.<procedure> and passes each
// parameter by name with the type the procedure declares; a SELECT or look-up becomes a call of
// sp_executesql with the :name placeholders rewritten to @name and a declaration built from the
// arguments' types. Every value travels as a typed parameter, never inside the SQL text.
#include <string>
#include <string_view>
#include <vector>

#include "host/db/procedure_params.h"
#include "host/runtime/transaction.h"

namespace acp::tds {

enum class SqlKind { VarChar, NVarChar, Decimal, Int, BigInt, Float, DateTime };

struct SqlType {
    SqlKind kind = SqlKind::VarChar;
    int length = 0;     // VarChar/NVarChar bytes or characters; -1 = max
    int precision = 0;  // Decimal
    int scale = 0;      // Decimal
    // The Transact-SQL declaration: "varchar(30)", "decimal(18,2)", "int", "nvarchar(max)".
    std::string declaration() const;
    friend bool operator==(const SqlType&, const SqlType&) = default;
};

struct RpcParam {
    std::string name;  // with the leading @
    SqlType type;
    Value value;  // already converted to the type (text as GBK bytes, decimals exact); null allowed
};

struct RpcCall {
    std::string procedure;  // "dbo.pr_acr401_01" or "sp_executesql"
    std::vector<RpcParam> params;
};

// The procedures the module calls, as the server's scripts declare them (shared with the SQLite backend).
using db::ParamKind;
using db::ProcedureParam;
using db::ProcedureSignature;
using db::procedureSignatures;
// The declared type of a procedure parameter: varchar(length), decimal(18,2), int.
SqlType declaredType(const ProcedureParam& p);
// nullptr when unknown; accepts "pr_x", "dbo.pr_x", "pr_x;1", "dbo.pr_x;1" (case-insensitive).
const ProcedureSignature* findSignature(std::string_view procedure);

// The call of a procedure with the caller's named arguments: every declared parameter must be
// given (by name, ':' or '@' prefix allowed) and no other. "" or an error text.
GbkText buildProcedureCall(std::string_view procedure, const Params& args, RpcCall& out);

// :name placeholders as @name outside string literals, quoted names and comments; `names` lists
// the placeholders in order of first use. "" or an error text.
GbkText rewritePlaceholders(std::string_view sql, std::string& out, std::vector<std::string>& names);

// The declared type of a SELECT argument: text varchar(8000) (varchar(max) beyond), decimals
// decimal(19,s) at their scale, integers int (bigint beyond 32 bits), doubles float, date-times
// datetime; a null is declared as text.
SqlType argumentType(const Value& v);

// sp_executesql with @stmt (the rewritten text), @params (the declaration; left out when there
// are no placeholders) and one parameter per placeholder. "" or an error text: a placeholder without an
// argument.
GbkText buildStatement(std::string_view sql, const Params& args, RpcCall& out);

}  // namespace acp::tds
