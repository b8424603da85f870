#pragma once
// The stored procedures the module calls, as both backends know them: each procedure's parameters
// with their declared types, how a procedure or parameter is named, and how the caller's named
// arguments are matched to the parameters. Each backend only shapes the matched values for its own
// binding (SQLite) or wire types (server).
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/transaction.h"

namespace acp::db {

// What a procedure parameter takes.
enum class ParamKind {
    Text,      // varchar(length): GBK bytes as given
    Amount,    // decimal(18,2): any number or numeric text, exact at 2 places (half away from zero)
    Integer,   // int
    DayStart,  // varchar(length): a date as "yyyy/mm/dd" text or a date-time; the lower end of a range
    DayEnd,    // the same; the upper end of a range
};

struct ProcedureParam {
    std::string name;  // without ':' or '@'
    ParamKind kind;
    int length = 0;  // Text, DayStart, DayEnd: the declared varchar length in bytes
};

struct ProcedureSignature {
    std::string name;                    // pr_acr401_01
    std::vector<ProcedureParam> params;  // in declared order
};

// A parameter name without its leading ':' or '@'.
std::string_view bareName(std::string_view name);

const std::vector<ProcedureSignature>& procedureSignatures();
// nullptr when unknown; accepts "pr_x", "dbo.pr_x", "pr_x;1", "dbo.pr_x;1" without case. `number`
// (when given) receives what follows the name from its ';' on ("" when there is none).
const ProcedureSignature* findSignature(std::string_view procedure, std::string_view* number = nullptr);

// The caller's argument as the parameter's kind reads it, before a backend shapes it: Text -> text,
// Amount -> decimal at 2 places, Integer -> integer, DayStart/DayEnd -> the date-time given or parsed.
// Doubles beyond any amount (1e15 as "no limit") clamp instead of overflowing; a NaN counts as 0.
// A null stays null. false when the value cannot be read so.
bool readArgument(ParamKind kind, const Value& v, Value& out);

// The backend's own form of a value `readArgument` produced (never called for a null); false when
// the backend cannot take it.
using ShapeArgument = bool (*)(const ProcedureParam& param, Value& value);

// Every declared parameter must be given (by name, ':' or '@' prefix allowed, any case) and no other;
// `out` receives the read and shaped values in declared order. "" or an error text.
GbkText matchArguments(const ProcedureSignature& sig, const Params& given, ShapeArgument shape,
                       std::vector<Value>& out);

// The bound argument `name` (as matched and named for a call), or nullptr.
const Value* boundArgument(const Params& bound, std::string_view name);

// The texts both backends report.
GbkText unknownProcedureText(std::string_view procedure);
GbkText columnCountText(long returned, std::size_t declared);

}  // namespace acp::db
