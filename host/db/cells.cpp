/*
 * Converts stored text and doubles to the value type a column wants, and words the Chinese
 * messages for values that do not convert. The converters return an empty optional for unreadable
 * input and leave the reporting to their caller. The message builders insert the offending value
 * exactly as given; heldText and heldNumber produce such renderings, and only the former quotes
 * and shortens.
 */
#include "host/db/cells.h"

#include <charconv>
#include <cmath>

#include "host/runtime/text.h"

namespace acp::db {
namespace {

// 2^63: the doubles below it in magnitude convert to 64-bit integers.
constexpr double kInt64Bound = 9223372036854775808.0;

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string typeName(ValueType t) {
    switch (t) {
        case ValueType::Text:
            return "文本"_gbk;
        case ValueType::Decimal:
            return "金额"_gbk;
        case ValueType::Long:
            return "整数"_gbk;
        case ValueType::Number:
            return "数值"_gbk;
        case ValueType::DateTime:
            return "日期时间"_gbk;
    }
    return {};
}

}  // namespace

std::optional<Value> fromStoredText(std::string_view text, ValueType want) {
    switch (want) {
        case ValueType::Text:
            return Value(std::string(text));
        case ValueType::Decimal:
            if (auto d = Decimal::parse(text)) return Value(d->rescaledHalfAwayOrOverflow(2));
            return std::nullopt;
        case ValueType::Long: {
            auto d = Decimal::parse(text);
            if (!d) return std::nullopt;
            const Decimal whole = d->rescaledHalfAwayOrOverflow(0);
            // A fraction is refused, not rounded away: 12.5 no longer equals its value at scale 0,
            // so the cell counts as unreadable.
            if (whole != *d) return std::nullopt;
            return Value(whole.units());
        }
        case ValueType::Number:
            if (auto d = Decimal::parse(text)) return Value(d->toDouble());
            return std::nullopt;
        case ValueType::DateTime:
            // A blank date is a null value, which differs from the empty optional returned for a
            // malformed one.
            if (blank(text)) return Value();
            if (auto t = DateTime::parse(trim(text))) return Value(*t);
            return std::nullopt;
    }
    return std::nullopt;
}

// `bad` is overwritten on each call, so read it before converting the next cell; it alone tells a
// refused text from a blank date, as both give a null Value.
Value fromStoredText(std::string_view text, ValueType want, bool& bad) {
    std::optional<Value> read = fromStoredText(text, want);
    bad = !read;
    return read ? std::move(*read) : Value();
}

std::optional<std::int64_t> roundedInteger(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double r = std::round(v);
    // The bounds are uneven because -2^63 fits in 64 bits and 2^63 does not; casting a double
    // outside them is undefined.
    if (r < -kInt64Bound || r >= kInt64Bound) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

std::optional<std::int64_t> wholeInteger(double v) {
    auto r = roundedInteger(v);
    // 2.5 rounds to 3, which differs from it, so it is refused; 3.0 passes.
    if (!r || static_cast<double>(*r) != v) return std::nullopt;
    return r;
}

std::string heldText(std::string_view bytes) {
    constexpr std::size_t kShown = 40;
    std::size_t end = 0;
    while (end < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[end]);
        // A GBK lead byte counts together with its trail byte, so the cut never splits a
        // character: after 39 single bytes, a pair would reach 41 and is left out.
        const std::size_t n = b >= 0x81 && b <= 0xFE && end + 1 < bytes.size() ? 2 : 1;
        if (end + n > kShown) break;
        end += n;
    }
    return "“"_gbk + std::string(bytes.substr(0, end)) + (end < bytes.size() ? "…"_gbk : "") + "”"_gbk;
}

std::string heldNumber(double v) {
    char buf[32];
    // The shortest form that reads back as the same double takes at most 24 characters, so the
    // buffer suffices and the error code needs no check.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

GbkText unreadableCellText(long row, std::string_view column, std::string_view table, ValueType want,
                           std::string_view held) {
    std::string where = std::string(column);
    if (!table.empty()) where = std::string(table) + "." + where;
    return GbkText("检索结果第 "_gbk + std::to_string(row) + " 行的列 "_gbk + where + " 的值 "_gbk +
                   std::string(held) + " 不是有效的"_gbk + typeName(want));
}

GbkText unreadableAmountText(std::string_view held) {
    return GbkText("检索所用数据中的值 "_gbk + std::string(held) + " 不是有效的"_gbk +
                   typeName(ValueType::Decimal));
}

}  // namespace acp::db
