#include "host/db/tds_values.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "host/db/cells.h"
#include "host/db/tds_dates.h"
#include "host/db/tds_text.h"
#include "host/runtime/text.h"

namespace acp::tds {
namespace {

using db::fromStoredText;
using db::roundedInteger;
using db::wholeInteger;

// An integer column read as it is stored; false for other types.
bool readInteger(int type, const BYTE* data, DBINT len, std::int64_t& out) {
    switch (type) {
        case SYBINT1:
        case SYBBIT:
            // BYTE is unsigned, so a stored 0xFF reads as 255, not -1. The wider cases use memcpy
            // because the row data need not be aligned for the integer type.
            out = *data;
            return true;
        case SYBINT2: {
            std::int16_t v;
            std::memcpy(&v, data, sizeof v);
            out = v;
            return true;
        }
        case SYBINT4: {
            std::int32_t v;
            std::memcpy(&v, data, sizeof v);
            out = v;
            return true;
        }
        case SYBINT8: {
            std::int64_t v;
            std::memcpy(&v, data, sizeof v);
            out = v;
            return true;
        }
        case SYBINTN:
            // This type carries its width only in the length, so the call repeats once with the
            // fixed type: length 2 reads as SYBINT2. Another length, 0 included, is refused before
            // the data is touched.
            if (len == 1 || len == 2 || len == 4 || len == 8)
                return readInteger(len == 1   ? SYBINT1
                                   : len == 2 ? SYBINT2
                                   : len == 4 ? SYBINT4
                                              : SYBINT8,
                                   data, len, out);
            return false;
        default:
            return false;
    }
}

// The column as the server's text ("1234.50", "-7"), for exact decimals.
std::optional<std::string> asText(DBPROCESS* proc, int type, const BYTE* data, DBINT len) {
    std::array<char, 128> buf{};
    // The library may fill 127 of the 128 bytes. The result is the count written, so the text is
    // cut by that count and not by a terminator; a negative count means the conversion failed.
    const DBINT n = dbconvert(proc, type, data, len, SYBCHAR, reinterpret_cast<BYTE*>(buf.data()),
                              static_cast<DBINT>(buf.size() - 1));
    if (n < 0) return std::nullopt;
    return trim(std::string_view(buf.data(), static_cast<std::size_t>(n)));
}

// Tested ahead of the text path, so that a float is converted as a number and not parsed back from
// printed digits.
bool isFloatType(int type) {
    return type == SYBFLT8 || type == SYBREAL;
}

// The column as a double, by the library's conversion.
std::optional<double> asDouble(DBPROCESS* proc, int type, const BYTE* data, DBINT len) {
    double d = 0;
    if (dbconvert(proc, type, data, len, SYBFLT8, reinterpret_cast<BYTE*>(&d), sizeof d) < 0)
        return std::nullopt;
    return d;
}

std::optional<DateTime> asDateTime(DBPROCESS* proc, int type, const BYTE* data, DBINT len) {
    DBDATETIME dt{};
    if (type == SYBDATETIME) {
        std::memcpy(&dt, data, sizeof dt);
    } else if (type == SYBDATETIME4) {
        DBDATETIME4 small;
        std::memcpy(&small, data, sizeof small);
        // The short form counts whole minutes, so 90 becomes 5400 seconds, the unit dateFrom1900
        // is given on both paths.
        return dateFrom1900(small.days, small.minutes * 60L);
    } else if (dbconvert(proc, type, data, len, SYBDATETIME, reinterpret_cast<BYTE*>(&dt), sizeof dt) < 0) {
        return std::nullopt;
    }
    // The integer division drops the fraction of a second: 1080299 gives 3600, which is 01:00:00.
    return dateFrom1900(dt.dtdays, dt.dttime / 300);  // dttime counts 1/300 s
}

// A decimal's exact value from db-lib's form (precision, scale, sign, magnitude big-endian in as
// many bytes as the precision needs), when the magnitude fits 8 bytes and the scale a Decimal.
std::optional<Decimal> exactDecimal(const BYTE* data, DBINT len) {
    DBDECIMAL dec;
    if (len != static_cast<DBINT>(sizeof dec)) return std::nullopt;
    std::memcpy(&dec, data, sizeof dec);
    // Magnitude bytes per precision 1 to 18; beyond, the magnitude may not fit 8 bytes.
    static constexpr int kBytes[] = {0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8};
    if (dec.precision < 1 || dec.precision > 18 || dec.scale > Decimal::kMaxScale) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (int i = 1; i <= kBytes[dec.precision]; ++i) magnitude = magnitude << 8 | dec.array[i];
    if (magnitude >= 1'000'000'000'000'000'000ull) return std::nullopt;  // not of its precision
    const auto units = static_cast<std::int64_t>(magnitude);
    return Decimal(dec.array[0] ? -units : units, dec.scale);
}

}  // namespace

std::optional<Value> readColumn(DBPROCESS* proc, int column, ValueType want) {
    return readCell(proc, dbcoltype(proc, column), dbdata(proc, column), dbdatlen(proc, column), want);
}

// Cells of these types are read from their own bytes; other types need a numeric or date path, or
// dbconvert.
bool isCharType(int type) {
    return type == SYBCHAR || type == SYBVARCHAR || type == SYBTEXT || type == SYBNVARCHAR ||
           type == SYBNTEXT;
}

std::optional<Value> readCell(DBPROCESS* proc, int type, const BYTE* data, DBINT len, ValueType want) {
    if (!data || len < 0) return Value();
    const bool chars = isCharType(type);
    const std::string_view bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(len));
    // The cell as text: its own bytes, or the library's conversion.
    auto text = [&]() -> std::optional<std::string> {
        return chars ? std::optional<std::string>(std::string(bytes)) : asText(proc, type, data, len);
    };
    const bool floating = isFloatType(type);
    std::int64_t whole = 0;
    switch (want) {
        case ValueType::Text: {
            if (chars) return Value(gbkFromServer(bytes));
            if (type == SYBDATETIME || type == SYBDATETIME4 || type == SYBMSDATE || type == SYBMSDATETIME2) {
                if (auto t = asDateTime(proc, type, data, len)) return Value(t->iso());
                return std::nullopt;
            }
            if (readInteger(type, data, len, whole)) return Value(std::to_string(whole));
            if (auto t = asText(proc, type, data, len)) return Value(*t);
            return std::nullopt;
        }
        case ValueType::Decimal: {
            if (type == SYBDECIMAL || type == SYBNUMERIC) {
                if (auto d = exactDecimal(data, len)) return Value(d->rescaledHalfAwayOrOverflow(2));
            }
            if (readInteger(type, data, len, whole)) {
                if (whole > INT64_MAX / 100 || whole < INT64_MIN / 100) return std::nullopt;
                return Value(Decimal(whole * 100, 2));
            }
            if (floating) {
                auto d = asDouble(proc, type, data, len);
                auto units = d ? roundedInteger(*d * 100) : std::nullopt;
                if (units) return Value(Decimal(*units, 2));
                return std::nullopt;
            }
            if (auto t = text()) return fromStoredText(*t, ValueType::Decimal);
            return std::nullopt;
        }
        case ValueType::Long: {
            if (readInteger(type, data, len, whole)) return Value(whole);
            if (floating) {
                auto d = asDouble(proc, type, data, len);
                auto i = d ? wholeInteger(*d) : std::nullopt;
                if (i) return Value(*i);
                return std::nullopt;
            }
            if (auto t = text()) return fromStoredText(*t, ValueType::Long);
            return std::nullopt;
        }
        case ValueType::Number: {
            if (readInteger(type, data, len, whole)) return Value(static_cast<double>(whole));
            if (chars) return fromStoredText(bytes, ValueType::Number);
            if (auto d = asDouble(proc, type, data, len)) return Value(*d);
            return std::nullopt;
        }
        case ValueType::DateTime: {
            if (chars) return fromStoredText(bytes, ValueType::DateTime);
            if (auto t = asDateTime(proc, type, data, len)) return Value(*t);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string heldCell(DBPROCESS* proc, int column) {
    const BYTE* data = dbdata(proc, column);
    const DBINT len = dbdatlen(proc, column);
    const int type = dbcoltype(proc, column);
    if (!data || len < 0) return {};
    // Texts quoted, numbers as they are, the same as the SQLite backend shows them.
    if (isCharType(type))
        return db::heldText(gbkFromServer(
            std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(len))));
    // Other types, and a float whose conversion fails, fall through to the library's text, and a
    // failure there leaves an empty string. The caller is building a message, so no error is
    // reported.
    if (auto d = isFloatType(type) ? asDouble(proc, type, data, len) : std::nullopt)
        return db::heldNumber(*d);
    return asText(proc, type, data, len).value_or(std::string());
}

// Each refusal returns before `e` is written. Only the null branch sets maxlen and null, so pass a
// fresh Encoded: a reused one would carry those over to the next parameter.
bool encode(DBPROCESS* proc, const RpcParam& p, Encoded& e) {
    const Value& v = p.value;
    if (v.isNull()) {
        // A null of any type goes as a null text; the server converts it to the declared type.
        e.type = SYBVARCHAR;
        e.maxlen = 0;
        e.datalen = 0;
        e.null = true;
        return true;
    }
    // Copies the bytes of a local into `e`, because the locals below are gone on return while the
    // bytes must last until the call is sent.
    auto raw = [&e](const void* data, std::size_t n) { e.bytes.assign(static_cast<const char*>(data), n); };
    switch (p.type.kind) {
        case SqlKind::VarChar:
            // As binary: the library would send text as Unicode, and the bytes that no decoder
            // takes (the open upper ends 0xFE 0xA0 ...) would not arrive. The server converts the
            // bytes to the declared varchar unchanged. An empty value would go as null, so it goes
            // as one blank, which compares equal to the empty text.
            if (!v.isText()) return false;
            e.type = SYBVARBINARY;
            e.bytes = v.text().empty() ? std::string(" ") : v.text();
            // Measured after the blank is substituted, so an empty text has length 1 and not 0,
            // which would mean null.
            e.datalen = static_cast<DBINT>(e.bytes.size());
            return true;
        case SqlKind::NVarChar:
            // The library sends a text parameter as Unicode (nvarchar), as sp_executesql wants its
            // statement; the statements are ASCII, so nothing is lost on the way.
            if (!v.isText()) return false;
            e.type = SYBVARCHAR;
            e.bytes = v.text();
            e.datalen = static_cast<DBINT>(e.bytes.size());
            return true;
        case SqlKind::Decimal: {
            if (!v.isDecimal()) return false;
            // The declared precision and scale go to the conversion through `info`, so the digits
            // are laid out for the parameter's type and not for a default. Starting from text
            // keeps the value exact.
            DBTYPEINFO info{};
            info.precision = p.type.precision;
            info.scale = p.type.scale;
            DBDECIMAL dec{};
            dec.precision = static_cast<unsigned char>(p.type.precision);
            dec.scale = static_cast<unsigned char>(p.type.scale);
            const std::string text = v.decimal().toString();
            if (dbconvert_ps(proc, SYBCHAR, reinterpret_cast<const BYTE*>(text.data()),
                             static_cast<DBINT>(text.size()), SYBDECIMAL, reinterpret_cast<BYTE*>(&dec),
                             sizeof dec, &info) < 0)
                return false;
            e.type = SYBDECIMAL;
            raw(&dec, sizeof dec);
            e.datalen = sizeof dec;
            return true;
        }
        case SqlKind::Int: {
            if (!v.isLong()) return false;
            const auto i = static_cast<std::int32_t>(v.integer());
            e.type = SYBINT4;
            raw(&i, sizeof i);
            // For a fixed-length type db-lib takes the size from the type itself, and -1 says so.
            e.datalen = -1;
            return true;
        }
        case SqlKind::BigInt: {
            if (!v.isLong()) return false;
            const std::int64_t i = v.integer();
            e.type = SYBINT8;
            raw(&i, sizeof i);
            e.datalen = -1;
            return true;
        }
        case SqlKind::Float: {
            if (!v.isDouble()) return false;
            const double d = v.number();
            e.type = SYBFLT8;
            raw(&d, sizeof d);
            e.datalen = -1;
            return true;
        }
        case SqlKind::DateTime: {
            if (!v.isDateTime()) return false;
            const DateTime& t = v.dateTime();
            DBDATETIME dt{};
            dt.dtdays = static_cast<DBINT>(daysFrom1900(t.year, t.month, t.day));
            // The reverse of the division in asDateTime: 01:00:00 becomes 3600 * 300 = 1080000.
            // The last second of a day gives 25919700, well within a DBINT.
            dt.dttime = static_cast<DBINT>(((t.hour * 60L + t.minute) * 60L + t.second) * 300L);
            e.type = SYBDATETIME;
            raw(&dt, sizeof dt);
            e.datalen = -1;
            return true;
        }
    }
    return false;
}

}  // namespace acp::tds
