#include "host/db/tds_statement.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "host/runtime/text.h"

namespace acp::tds {
namespace {

constexpr int kVarCharLimit = 8000;  // beyond it a text is declared varchar(max)

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view bare(std::string_view name) {
    if (!name.empty() && (name.front() == '@' || name.front() == ':')) name.remove_prefix(1);
    return name;
}

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::vector<ProcedureSignature> build() {
    using K = ParamKind;
    // The code ranges carry the open upper ends (0xFE 0xA0 repeated, up to 28 bytes).
    const std::vector<ProcedureParam> ledger{{"as_dx1", K::Text, 20}, {"as_dm1", K::Text, 30},
                                             {"as_dm2", K::Text, 30}, {"as_rq1", K::Text, 6},
                                             {"as_rq2", K::Text, 6},  {"as_bs", K::Text, 1}};
    std::vector<ProcedureParam> balance(ledger.begin(), ledger.end() - 1);
    balance.push_back({"as_ye1", K::Amount});
    balance.push_back({"as_ye2", K::Amount});
    balance.push_back({"as_bs", K::Text, 1});
    return {
        {"pr_acr401_01",
         {{"as_khdm1", K::Text, 30},
          {"as_khdm2", K::Text, 30},
          {"as_djdm1", K::Text, 30},
          {"as_djdm2", K::Text, 30},
          {"as_djje1", K::Amount},
          {"as_djje2", K::Amount},
          {"as_djye1", K::Amount},
          {"as_djye2", K::Amount},
          {"as_djrq1", K::DayText, 20},
          {"as_djrq2", K::DayText, 20},
          {"as_zdr", K::Text, 20},
          {"as_yzd", K::Integer},
          {"as_sfbs", K::Text, 1}}},
        {"pr_acr402_01", ledger},
        {"pr_acr403_01", balance},
        {"pr_acr404_01", ledger},
    };
}

std::string shown(const Value& v) {
    Value t = v.as(ValueType::Text);
    return t.isText() ? t.text() : std::string();
}

// The caller's value as the parameter takes it; false when it cannot be.
bool convert(const ProcedureParam& p, const Value& v, Value& out) {
    if (v.isNull()) {
        out = Value();
        return true;
    }
    switch (p.kind) {
        case ParamKind::Text:
            out = v.as(ValueType::Text);
            return out.text().size() <= static_cast<std::size_t>(p.length);
        case ParamKind::DayText: {
            std::optional<DateTime> t;
            if (v.isDateTime()) t = v.dateTime();
            if (v.isText()) t = DateTime::parse(trim(v.text()));
            if (!t) return false;
            std::string iso = t->date().iso();  // yyyy-mm-dd ...
            out = iso.substr(0, 4) + "/" + iso.substr(5, 2) + "/" + iso.substr(8, 2);
            return true;
        }
        case ParamKind::Amount:
        case ParamKind::Integer: {
            Decimal d;
            if (v.isText()) {
                auto parsed = Decimal::parse(v.text());
                if (!parsed) return false;
                d = *parsed;
            } else if (v.isNumeric()) {
                d = v.isDecimal() ? v.decimal() : v.asDecimal();
            } else {
                return false;
            }
            if (p.kind == ParamKind::Amount) {
                out = d.rescaled(2);
                // decimal(18,2) holds 16 digits before the point.
                constexpr std::int64_t kLimit = 1'000'000'000'000'000'000;
                return out.decimal().units() < kLimit && out.decimal().units() > -kLimit;
            }
            const std::int64_t i = Value(d).asInteger();
            out = Value(i);
            return i >= std::numeric_limits<std::int32_t>::min() &&
                   i <= std::numeric_limits<std::int32_t>::max();
        }
    }
    return false;
}

}  // namespace

std::string SqlType::declaration() const {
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

SqlType ProcedureParam::type() const {
    switch (kind) {
        case ParamKind::Text:
        case ParamKind::DayText:
            return {SqlKind::VarChar, length, 0, 0};
        case ParamKind::Amount:
            return {SqlKind::Decimal, 0, 18, 2};
        case ParamKind::Integer:
            return {SqlKind::Int, 0, 0, 0};
    }
    return {};
}

const std::vector<ProcedureSignature>& procedureSignatures() {
    static const std::vector<ProcedureSignature> list = build();
    return list;
}

const ProcedureSignature* findSignature(std::string_view procedure) {
    std::string_view name = procedure;
    if (auto semi = name.find(';'); semi != std::string_view::npos) {
        if (name.substr(semi) != ";1") return nullptr;
        name = name.substr(0, semi);
    }
    if (name.size() > 4 && sameName(name.substr(0, 4), "dbo.")) name.remove_prefix(4);
    for (const auto& s : procedureSignatures()) {
        if (sameName(s.name, name)) return &s;
    }
    return nullptr;
}

std::string buildProcedureCall(std::string_view procedure, const Params& args, RpcCall& out) {
    out = {};
    const ProcedureSignature* sig = findSignature(procedure);
    if (!sig) return "找不到存储过程："_gbk + std::string(procedure);
    for (const auto& a : args) {
        const bool known = std::any_of(sig->params.begin(), sig->params.end(), [&](const ProcedureParam& p) {
            return sameName(p.name, bare(a.name));
        });
        if (!known) return "过程 "_gbk + sig->name + " 没有参数 @"_gbk + std::string(bare(a.name));
    }
    out.procedure = "dbo." + sig->name + ";1";
    for (const auto& p : sig->params) {
        auto it = std::find_if(args.begin(), args.end(),
                               [&](const NamedValue& a) { return sameName(p.name, bare(a.name)); });
        if (it == args.end()) return "过程 "_gbk + sig->name + " 缺少参数 @"_gbk + p.name;
        Value v;
        if (!convert(p, it->value, v))
            return "过程 "_gbk + sig->name + " 的参数 @"_gbk + p.name + " 值无效："_gbk + shown(it->value);
        out.params.push_back({"@" + p.name, p.type(), std::move(v)});
    }
    return {};
}

std::string rewritePlaceholders(std::string_view sql, std::string& out, std::vector<std::string>& names) {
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
                if (i < sql.size() && sql[i] == close) {
                    out += sql[i++];
                    continue;
                }
                return true;
            }
        }
        return false;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '[') {
            if (!quoted(c == '[' ? ']' : c)) return "语句中的引号或方括号没有结束"_gbk;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            if (end == std::string_view::npos) return "语句中的注释没有结束"_gbk;
            out.append(sql.substr(i, end + 2 - i));
            i = end + 2;
        } else if (c == ':' && i + 1 < sql.size() && isNameStart(sql[i + 1]) &&
                   (i == 0 || (!isNameChar(sql[i - 1]) && sql[i - 1] != ':'))) {
            std::size_t end = i + 1;
            while (end < sql.size() && isNameChar(sql[end])) ++end;
            std::string name(sql.substr(i + 1, end - i - 1));
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& n) { return sameName(n, name); }))
                names.push_back(name);
            out += '@';
            out += name;
            i = end;
        } else {
            if (c == '@') return "语句不能直接使用 @ 变量，参数请写作 :名称"_gbk;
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
        const bool small =
            i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
        return {small ? SqlKind::Int : SqlKind::BigInt, 0, 0, 0};
    }
    if (v.isDouble()) return {SqlKind::Float, 0, 0, 0};
    if (v.isDateTime()) return {SqlKind::DateTime, 0, 0, 0};
    const bool longText = v.isText() && v.text().size() > static_cast<std::size_t>(kVarCharLimit);
    return {SqlKind::VarChar, longText ? -1 : kVarCharLimit, 0, 0};
}

std::string buildStatement(std::string_view sql, const Params& args, RpcCall& out) {
    out = {};
    std::string text;
    std::vector<std::string> names;
    if (std::string err = rewritePlaceholders(sql, text, names); !err.empty()) return err;
    std::string declaration;
    std::vector<RpcParam> values;
    for (const auto& name : names) {
        auto it = std::find_if(args.begin(), args.end(),
                               [&](const NamedValue& a) { return sameName(bare(a.name), name); });
        if (it == args.end()) return "语句的参数 :"_gbk + name + " 没有给出值"_gbk;
        const SqlType type = argumentType(it->value);
        declaration += (declaration.empty() ? "@" : ", @") + name + " " + type.declaration();
        values.push_back({"@" + name, type, it->value});
    }
    out.procedure = "sp_executesql";
    out.params.push_back({"@stmt", {SqlKind::NVarChar, -1, 0, 0}, Value(std::move(text))});
    if (!values.empty())
        out.params.push_back({"@params", {SqlKind::NVarChar, -1, 0, 0}, Value(std::move(declaration))});
    for (auto& v : values) out.params.push_back(std::move(v));
    return {};
}

}  // namespace acp::tds
