/*
 * Turns a procedure call or an SQL text with named arguments into an RpcCall: a procedure, its
 * typed parameters and their values. buildProcedureCall takes the types from the declared
 * signature and has shape fit each value to them; buildStatement has rewritePlaceholders find the
 * names, and argumentType picks a type from each value. Both clear `out` first and fill it only
 * after their checks have passed, so an error text comes with an empty call. No state is kept
 * between calls.
 */
#include "host/db/tds_statement.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "host/runtime/text.h"

namespace acp::tds {
namespace {

constexpr int kVarCharLimit = 8000;  // beyond it a text is declared varchar(max)

using db::bareName;

// The cast matters: GBK bytes are negative where char is signed, and isalpha is undefined for
// negative values other than EOF.
bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The server's form of a matched value: texts within their declared length, dates as "yyyy/mm/dd",
// amounts within decimal(18,2), integers within int.
bool shape(const ProcedureParam& p, Value& v) {
    // False refuses the value. The day kinds rewrite `v` in place as text, which is why
    // declaredType gives them a varchar; start and end of day come out alike, the time being
    // dropped.
    switch (p.kind) {
        case ParamKind::Text:
            return v.text().size() <= static_cast<std::size_t>(p.length);
        case ParamKind::DayStart:
        case ParamKind::DayEnd: {
            const std::string iso = v.dateTime().date().iso();  // yyyy-mm-dd ...
            v = iso.substr(0, 4) + "/" + iso.substr(5, 2) + "/" + iso.substr(8, 2);
            return true;
        }
        case ParamKind::Amount: {
            // decimal(18,2) holds 16 digits before the point.
            constexpr std::int64_t kLimit = 1'000'000'000'000'000'000;
            // The bound counts units: with two decimals 9999999999999999.99 passes and one
            // hundredth more does not. The overflow test comes first, before the units are looked
            // at.
            return !v.decimal().isOverflow() && v.decimal().units() < kLimit && v.decimal().units() > -kLimit;
        }
        case ParamKind::Integer:
            return v.integer() >= std::numeric_limits<std::int32_t>::min() &&
                   v.integer() <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
}

}  // namespace

std::string SqlType::declaration() const {
    // A negative length gives "max", so {VarChar, -1} becomes "varchar(max)" and {VarChar, 30}
    // "varchar(30)".
    auto sized = [this](const char* base) {
        return std::string(base) + "(" + (length < 0 ? std::string("max") : std::to_string(length)) + ")";
    };
    switch (kind) {
        case SqlKind::VarChar:
            return sized("varchar");
        case SqlKind::NVarChar:
            return sized("nvarchar");
        case SqlKind::Decimal:
            return "decimal(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
        case SqlKind::Int:
            return "int";
        case SqlKind::BigInt:
            return "bigint";
        case SqlKind::Float:
            return "float";
        case SqlKind::DateTime:
            return "datetime";
    }
    return {};
}

SqlType declaredType(const ProcedureParam& p) {
    switch (p.kind) {
        case ParamKind::Text:
        case ParamKind::DayStart:
        case ParamKind::DayEnd:
            return {SqlKind::VarChar, p.length, 0, 0};
        case ParamKind::Amount:
            return {SqlKind::Decimal, 0, 18, 2};
        case ParamKind::Integer:
            return {SqlKind::Int, 0, 0, 0};
    }
    return {};
}

const ProcedureSignature* findSignature(std::string_view procedure) {
    // The scripts create each procedure under its plain name, which a call of number 1 also names.
    std::string_view number;
    const ProcedureSignature* sig = db::findSignature(procedure, &number);
    // "pr_x" and "pr_x;1" find the signature; "pr_x;2" gives nullptr even though the name before
    // the number is known.
    return number.empty() || number == ";1" ? sig : nullptr;
}

GbkText buildProcedureCall(std::string_view procedure, const Params& args, RpcCall& out) {
    out = {};
    const ProcedureSignature* sig = findSignature(procedure);
    if (!sig) return db::unknownProcedureText(procedure);
    std::vector<Value> values;
    // The values must come back in the signature's order, since the loop below pairs them with
    // sig->params by index.
    if (GbkText err = db::matchArguments(*sig, args, shape, values); !err.empty()) return err;
    out.procedure = "dbo." + sig->name;  // the plain name: numbered procedures are deprecated
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ProcedureParam& p = sig->params[i];
        out.params.push_back({"@" + p.name, declaredType(p), std::move(values[i])});
    }
    return {};
}

// One pass from left to right in which each branch copies what it consumes and moves `i` past it.
// "a = :x or b = :x" becomes "a = @x or b = @x" with names {x}. On an error `out` and `names` keep
// what was read so far, so the caller has to drop them.
GbkText rewritePlaceholders(std::string_view sql, std::string& out, std::vector<std::string>& names) {
    out.clear();
    names.clear();
    out.reserve(sql.size());
    std::size_t i = 0;
    // Copies up to and including the closing `close` (a doubled one stands for itself).
    auto quoted = [&](char close) -> bool {
        out += sql[i++];
        while (i < sql.size()) {
            out += sql[i];
            if (sql[i++] == close) {
                // In 'a'':b' the doubled quote keeps the literal open, so :b stays text instead of
                // becoming a placeholder.
                if (i < sql.size() && sql[i] == close) {
                    out += sql[i++];
                    continue;
                }
                return true;
            }
        }
        // The text ran out before the closing character; the caller turns this into an error.
        return false;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '[') {
            if (!quoted(c == '[' ? ']' : c)) return "语句中的引号或方括号没有结束"_gbk_text;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            // The line break is left for the next round, and a comment on the last line may end
            // with the text.
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            if (end == std::string_view::npos) return "语句中的注释没有结束"_gbk_text;
            out.append(sql.substr(i, end + 2 - i));
            i = end + 2;
        } else if (c == ':' && i + 1 < sql.size() && isNameStart(sql[i + 1]) &&
                   (i == 0 || (!isNameChar(sql[i - 1]) && sql[i - 1] != ':'))) {
            // Here the colon starts a placeholder: a letter or underscore follows, and neither a
            // name character nor another colon stands before it. So "a:b" and "type::Method" pass
            // through unchanged.
            std::size_t end = i + 1;
            while (end < sql.size() && isNameChar(sql[end])) ++end;
            std::string name(sql.substr(i + 1, end - i - 1));
            // A name is listed once however often it is used, because the list becomes the
            // declaration, where a parameter may not appear twice.
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& n) { return sameName(n, name); }))
                names.push_back(name);
            out += '@';
            out += name;
            i = end;
        } else {
            // Refusing a bare '@' means that outside quotes and comments each @name in the result
            // comes from a placeholder and therefore gets declared. It also turns away @@
            // functions such as @@rowcount.
            if (c == '@') return "语句不能直接使用 @ 变量，参数请写作 :名称"_gbk_text;
            out += c;
            ++i;
        }
    }
    return {};
}

SqlType argumentType(const Value& v) {
    if (v.isDecimal()) return {SqlKind::Decimal, 0, 19, v.decimal().scale()};
    if (v.isLong()) {
        const std::int64_t i = v.integer();
        // 2147483647 goes as int, 2147483648 as bigint.
        const bool small =
            i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
        return {small ? SqlKind::Int : SqlKind::BigInt, 0, 0, 0};
    }
    if (v.isDouble()) return {SqlKind::Float, 0, 0, 0};
    if (v.isDateTime()) return {SqlKind::DateTime, 0, 0, 0};
    // The size is in bytes: 8000 still fit varchar(8000), 8001 need max. Declaring the limit
    // instead of the actual length keeps the declaration the same for short texts of different
    // lengths, so the server can reuse the statement's plan.
    const bool longText = v.isText() && v.text().size() > static_cast<std::size_t>(kVarCharLimit);
    return {SqlKind::VarChar, longText ? -1 : kVarCharLimit, 0, 0};
}

// "select n from t where id = :id" with the integer 5 gives @stmt "select n from t where id =
// @id", @params "@id int" and @id = 5.
GbkText buildStatement(std::string_view sql, const Params& args, RpcCall& out) {
    out = {};
    std::string text;
    std::vector<std::string> names;
    if (GbkText err = rewritePlaceholders(sql, text, names); !err.empty()) return err;
    std::string declaration;
    std::vector<RpcParam> values;
    // Goes by the placeholders, not the arguments: an argument the text does not use is ignored,
    // and of two with the same name the first is taken.
    for (const auto& name : names) {
        auto it = std::find_if(args.begin(), args.end(),
                               [&](const NamedValue& a) { return sameName(bareName(a.name), name); });
        if (it == args.end()) return GbkText("语句的参数 :"_gbk + name + " 没有给出值"_gbk);
        const SqlType type = argumentType(it->value);
        declaration += (declaration.empty() ? "@" : ", @") + name + " " + type.declaration();
        values.push_back({"@" + name, type, it->value});
    }
    out.procedure = "sp_executesql";
    // sp_executesql requires Unicode for the statement and the declaration, hence nvarchar, and
    // expects these two ahead of the values. That is why the values were gathered apart.
    out.params.push_back({"@stmt", {SqlKind::NVarChar, -1, 0, 0}, Value(std::move(text))});
    if (!values.empty())
        out.params.push_back({"@params", {SqlKind::NVarChar, -1, 0, 0}, Value(std::move(declaration))});
    for (auto& v : values) out.params.push_back(std::move(v));
    return {};
}

}  // namespace acp::tds
