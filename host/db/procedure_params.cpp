/*
 * Keeps the parameter lists of four stored procedures and turns a caller's named arguments into
 * values in declared order. A call first resolves its procedure name to a signature, then matches
 * the arguments against it: each value is read by its parameter's kind and, unless null, handed to
 * the backend's shaping callback. The signature list is built once on first use and shared by
 * every lookup. Failures come back as GBK message text, with empty text meaning success.
 */
#include "host/db/procedure_params.h"

#include <algorithm>
#include <cmath>

#include "host/runtime/text.h"

namespace acp::db {
namespace {

std::vector<ProcedureSignature> build() {
    using K = ParamKind;
    // The code ranges carry the open upper ends (0xFE 0xA0 repeated, up to 28 bytes).
    const std::vector<ProcedureParam> ledger{{"as_dx1", K::Text, 20}, {"as_dm1", K::Text, 30},
                                             {"as_dm2", K::Text, 30}, {"as_rq1", K::Text, 6},
                                             {"as_rq2", K::Text, 6},  {"as_bs", K::Text, 1}};
    // Takes the ledger's parameters without the trailing as_bs, so the two balance bounds can go
    // in before it: five kept plus three added makes eight. The order matters because matched
    // values are returned by position.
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
          {"as_djrq1", K::DayStart, 20},
          {"as_djrq2", K::DayEnd, 20},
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

}  // namespace

std::string_view bareName(std::string_view name) {
    if (!name.empty() && (name.front() == '@' || name.front() == ':')) name.remove_prefix(1);
    return name;
}

// The list is never changed after it is built, so pointers into it stay valid and can be compared
// to tell whether two names mean the same procedure.
const std::vector<ProcedureSignature>& procedureSignatures() {
    static const std::vector<ProcedureSignature> list = build();
    return list;
}

const ProcedureSignature* findSignature(std::string_view procedure, std::string_view* number) {
    std::string_view name = procedure;
    std::string_view suffix;
    // "dbo.pr_acr402_01;1" splits into the suffix ";1" and "dbo.pr_acr402_01", which then loses
    // its owner prefix. The suffix is a view into the caller's text and is handed out even when no
    // signature matches.
    if (auto semi = name.find(';'); semi != std::string_view::npos) {
        suffix = name.substr(semi);
        name = name.substr(0, semi);
    }
    if (number) *number = suffix;
    if (name.size() > 4 && sameName(name.substr(0, 4), "dbo.")) name.remove_prefix(4);
    for (const auto& s : procedureSignatures()) {
        if (sameName(s.name, name)) return &s;
    }
    return nullptr;
}

bool readArgument(ParamKind kind, const Value& v, Value& out) {
    if (v.isNull()) {
        out = Value();
        return true;
    }
    switch (kind) {
        case ParamKind::Text:
            out = v.as(ValueType::Text);
            return true;
        case ParamKind::Amount:
        case ParamKind::Integer: {
            Decimal d;
            if (v.isText()) {
                auto parsed = Decimal::parse(v.text());
                if (!parsed) return false;
                d = *parsed;
            } else if (v.isDouble()) {
                constexpr double kLimit = 9.0e12;  // units; 9e18 at six places still fits in 64 bits
                // NaN is replaced before the clamp because it compares false with both limits and
                // would pass through unchanged. An input of 1e15 becomes 9e12.
                const double x = std::isnan(v.number()) ? 0.0 : std::clamp(v.number(), -kLimit, kLimit);
                d = Value(x).asDecimal();
            } else if (v.isNumeric()) {
                d = v.asDecimal();
            } else {
                return false;
            }
            if (kind != ParamKind::Amount) {
                out = Value(Value(d).asInteger());
                return true;
            }
            // 12.345 becomes 12.35 and -12.345 becomes -12.35.
            const Decimal hundredths =
                d.rescaledHalfAwayOrOverflow(2);  // an amount no column holds is refused
            if (hundredths.isOverflow()) return false;
            out = hundredths;
            return true;
        }
        // Both ends read alike here; turning them into range bounds is left to the backend's
        // shaping callback.
        case ParamKind::DayStart:
        case ParamKind::DayEnd: {
            std::optional<DateTime> t;
            if (v.isDateTime()) t = v.dateTime();
            if (v.isText()) t = DateTime::parse(trim(v.text()));
            if (!t) return false;
            out = *t;
            return true;
        }
    }
    return false;
}

GbkText matchArguments(const ProcedureSignature& sig, const Params& given, ShapeArgument shape,
                       std::vector<Value>& out) {
    out.clear();
    // Unknown names are refused before any value is read, so a misspelt argument is reported as
    // unknown rather than as a missing parameter.
    for (const auto& g : given) {
        const bool known = std::any_of(sig.params.begin(), sig.params.end(), [&](const ProcedureParam& p) {
            return sameName(p.name, bareName(g.name));
        });
        if (!known)
            return GbkText("过程 "_gbk + sig.name + " 没有参数 @"_gbk + std::string(bareName(g.name)));
    }
    for (const auto& p : sig.params) {
        // When a name is given twice, the first one counts.
        auto it = std::find_if(given.begin(), given.end(),
                               [&](const NamedValue& g) { return sameName(p.name, bareName(g.name)); });
        if (it == given.end()) return GbkText("过程 "_gbk + sig.name + " 缺少参数 @"_gbk + p.name);
        Value v;
        // On failure `out` keeps the values read so far, so callers must check the returned text
        // before using it.
        if (!readArgument(p.kind, it->value, v) || (!v.isNull() && !shape(p, v)))
            return GbkText("过程 "_gbk + sig.name + " 的参数 @"_gbk + p.name + " 值无效："_gbk +
                           shown(it->value));
        out.push_back(std::move(v));
    }
    return {};
}

// Compares names exactly, with no prefix stripping or case folding, so it expects the declared
// spelling. The pointer refers into `bound` and lasts only as long as that list is unchanged.
const Value* boundArgument(const Params& bound, std::string_view name) {
    for (const auto& p : bound)
        if (p.name == name) return &p.value;
    return nullptr;
}

GbkText unknownProcedureText(std::string_view procedure) {
    return GbkText("找不到存储过程："_gbk + std::string(procedure));
}

GbkText columnCountText(long returned, std::size_t declared) {
    return GbkText("结果列数不符：语句返回 "_gbk + std::to_string(returned) + " 列，数据窗口定义了 "_gbk +
                   std::to_string(declared) + " 列"_gbk);
}

}  // namespace acp::db
