/*
 * Carries values between the program and SQLite: it binds arguments to statements, parses stored
 * dates, and supplies the SQL functions space, like and choose. Amounts cross the border as
 * integer hundredths, in bound parameters and in the result of choose alike. Pattern matching
 * works on bytes but takes two-byte characters whole. The functions belong to a connection, so
 * they must be registered on it before a statement that relies on them is compiled; until then
 * LIKE has SQLite's built-in meaning.
 */
#include "host/db/sqlite_util.h"

#include <sqlite3.h>

#include <cmath>
#include <optional>

#include "host/db/sqlite_read.h"
#include "host/runtime/text.h"

namespace acp::db {

// With statements still open, close_v2 defers the real closing until the last one is finalized,
// where sqlite3_close would refuse.
void ConnectionCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void StatementFinalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

// The message describes the connection's most recent call, so fetch it before making another. A
// null handle is what SQLite leaves when it had no memory for the connection.
GbkText errorText(sqlite3* db) {
    const char* msg = db ? sqlite3_errmsg(db) : "out of memory";
    return gbk(Utf8(msg ? msg : ""));
}

// Returns SQLite's result code. With `copy` false SQLite keeps a pointer to the text, so the value
// must stay alive and unchanged for as long as it is bound.
int bindValue(sqlite3_stmt* stmt, int index, const Value& value, bool copy) {
    if (value.isNull()) return sqlite3_bind_null(stmt, index);
    if (value.isText()) {
        const std::string& t = value.text();
        return sqlite3_bind_text(stmt, index, t.data(), static_cast<int>(t.size()),
                                 copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
    }
    if (value.isDecimal()) {
        // An amount is bound as hundredths, 12.5 as 1250; one that does not fit is refused with
        // SQLITE_TOOBIG instead of being bound wrongly.
        const Decimal hundredths = value.decimal().rescaledHalfAwayOrOverflow(2);
        if (hundredths.isOverflow()) return SQLITE_TOOBIG;
        return sqlite3_bind_int64(stmt, index, hundredths.units());
    }
    if (value.isLong()) return sqlite3_bind_int64(stmt, index, value.integer());
    if (value.isDouble()) return sqlite3_bind_double(stmt, index, value.number());
    // 'yyyy-mm-dd hh:mm:ss', formatted by hand: this runs for every row a bulk load writes.
    const DateTime& t = value.dateTime();
    // There is no room for a terminator; the length 19 is passed when binding.
    char buf[19];
    // Fills the field from its last digit backwards, padding with zeros: put(5, 2, 7) writes '7'
    // at 6, then '0' at 5.
    auto put = [&buf](int at, int width, int v) {
        for (int i = at + width - 1; i >= at; --i, v /= 10) buf[i] = static_cast<char>('0' + v % 10);
    };
    // Four positions cannot hold such a year, and a negative one would not even produce digits.
    if (t.year < 0 || t.year > 9999) {
        const std::string iso = t.iso();
        return sqlite3_bind_text(stmt, index, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
    }
    put(0, 4, t.year);
    buf[4] = '-';
    put(5, 2, t.month);
    buf[7] = '-';
    put(8, 2, t.day);
    buf[10] = ' ';
    put(11, 2, t.hour);
    buf[13] = ':';
    put(14, 2, t.minute);
    buf[16] = ':';
    put(17, 2, t.second);
    return sqlite3_bind_text(stmt, index, buf, 19, SQLITE_TRANSIENT);
}

// Each parameter of the statement must find a value by name, while values the statement does not
// use are ignored. An empty text means success; after an error, earlier parameters remain bound.
GbkText bindNamed(sqlite3_stmt* stmt, const Params& params, bool copy) {
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (!name || !*name) return "语句含有无名参数"_gbk_text;
        std::string_view bare(name + 1);  // skip ':', '@' or '$'
        const NamedValue* found = nullptr;
        // Callers usually list the values in the statement's order.
        if (static_cast<std::size_t>(i) <= params.size() &&
            params[static_cast<std::size_t>(i) - 1].name == bare)
            found = &params[static_cast<std::size_t>(i) - 1];
        // Reached without a match when the order differs: if the statement names :b first and the
        // list is a, b, position 1 holds a and this search finds b.
        for (const auto& p : params) {
            if (found) break;
            if (p.name == bare) {
                found = &p;
                break;
            }
        }
        if (!found) return "缺少参数："_gbk_text + gbk(Utf8(std::string(bare)));  // SQLite names it in UTF-8
        if (int rc = bindValue(stmt, i, found->value, copy); rc != SQLITE_OK) {
            if (found->value.isDecimal())
                return "参数 "_gbk_text + gbk(Utf8(std::string(bare))) + " 的金额溢出"_gbk_text;
            return gbk(Utf8(sqlite3_errstr(rc)));
        }
    }
    return {};
}

namespace {}  // namespace

// The stored form 'yyyy-mm-dd hh:mm:ss' read directly (the common case on every row); other
// forms go through DateTime::parse.
std::optional<DateTime> parseStored(std::string_view s) {
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return DateTime::parse(s);
    // Accepts digits and nothing else, so a sign or blank inside a field sends the whole text to
    // DateTime::parse.
    auto num = [&](std::size_t at, std::size_t n, int& out) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + (s[i] - '0');
        }
        out = v;
        return true;
    };
    DateTime t;
    // The date is tested after all its fields are read. '2024-02-30 10:00:00' has the right shape
    // but no such day, so DateTime::parse decides on it.
    if (!num(0, 4, t.year) || !num(5, 2, t.month) || !num(8, 2, t.day) || !num(11, 2, t.hour) ||
        !num(14, 2, t.minute) || !num(17, 2, t.second) || !DateTime::isValidDate(t.year, t.month, t.day) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return DateTime::parse(s);
    return t;
}

// Compares bytes, so letter case counts, and the pattern must cover the whole text. With "%ab" on
// "aab", the first 'a' matches, 'b' fails against the second 'a', the '%' takes one character
// more, and "ab" then matches to the end.
bool likeMatch(std::string_view pattern, std::string_view text, int escape) {
    // Iterative matcher with one backtrack point for the last '%': linear in practice.
    auto charLen = [](std::string_view s, std::size_t i) -> std::size_t {
        // A byte from 0x81 to 0xFE with another after it starts a two-byte GBK character. Its
        // second byte can be 0x5F, the code of '_', and would act as a wildcard if characters were
        // split.
        const auto b = static_cast<unsigned char>(s[i]);
        return (b >= 0x81 && b <= 0xFE && i + 1 < s.size()) ? 2 : 1;
    };
    std::size_t p = 0, t = 0;
    // starP is the pattern position just after the last '%', starT the text position up to which
    // that '%' has swallowed.
    std::size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const auto c = static_cast<unsigned char>(pattern[p]);
            if (c == '%' && static_cast<int>(c) != escape) {
                starP = ++p;
                starT = t;
                continue;
            }
            if (c == '_' && static_cast<int>(c) != escape) {
                p += 1;
                t += charLen(text, t);
                continue;
            }
            std::size_t lit = p;
            // The escape makes the next character literal: with '\' as escape, the pattern 5\%
            // matches the text 5%. At the very end of the pattern it stands for itself.
            if (static_cast<int>(c) == escape && p + 1 < pattern.size()) lit = p + 1;
            const std::size_t n = charLen(pattern, lit);
            if (pattern.substr(lit, n) == text.substr(t, n)) {
                p = lit + n;
                t += n;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        // On a mismatch the last '%' takes one more whole character, and matching resumes right
        // behind it.
        starT += charLen(text, starT);
        t = starT;
        p = starP;
    }
    while (p < pattern.size() && pattern[p] == '%' && static_cast<int>('%') != escape) ++p;
    // Once the text is used up, what is left of the pattern may be nothing but '%'. An empty text
    // thus matches "%" but not "_".
    return p == pattern.size();
}

namespace {

// Null gives null and a negative length the empty string; the upper limit keeps one call from
// building a huge string.
void spaceFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_int64 n = sqlite3_value_int64(argv[0]);
    if (n < 0) n = 0;
    if (n > 1000000) return sqlite3_result_error(ctx, "space(): length too large", -1);
    std::string s(static_cast<std::size_t>(n), ' ');
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// The blob is fetched before its length, since fetching can convert a number to text and change
// the byte count. SQLite returns a null pointer for zero bytes.
std::string_view valueBytes(sqlite3_value* v) {
    const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
    const int n = sqlite3_value_bytes(v);
    return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
}

// SQLite turns `x LIKE p ESCAPE e` into like(p, x, e), so the pattern comes first.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // No byte value equals -1, so without ESCAPE no character is taken as the escape.
    int escape = -1;
    if (argc == 3) {
        std::string_view e = valueBytes(argv[2]);
        if (e.size() != 1) return sqlite3_result_error(ctx, "ESCAPE expression must be a single byte", -1);
        escape = static_cast<unsigned char>(e[0]);
    }
    sqlite3_result_int(ctx, likeMatch(valueBytes(argv[0]), valueBytes(argv[1]), escape) ? 1 : 0);
}

// choose(1, amount), for a stored amount that is no number (storedAmount in transaction.h): the
// amount in integer hundredths, read by the rule of a retrieval's amount cells; one that holds no
// amount stops the statement with the cell's refusal instead of counting as 0. The name is the
// server's, where CHOOSE(1, x) is x.
void chooseAmount(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_int64(argv[0]) != 1)
        return sqlite3_result_error(ctx, "choose(): the index must be 1", -1);
    sqlite3_value* v = argv[1];
    const int stored = sqlite3_value_type(v);
    // An integer already counts hundredths, and null stays null, which SQL sums skip.
    if (stored == SQLITE_INTEGER || stored == SQLITE_NULL) return sqlite3_result_value(ctx, v);
    bool bad = false;
    const Value amount = readAmount(v, stored, bad);
    // The text "12.50" and the real 1250.0 both come out as 1250. When `bad` is set there is no
    // decimal to rescale, so it is tested first.
    const Decimal hundredths = bad ? Decimal() : amount.decimal().rescaledHalfAwayOrOverflow(2);
    if (bad || hundredths.isOverflow()) {
        // SQLite expects UTF-8 messages, so the text is converted before it is handed over.
        const Utf8 why = utf8(unreadableAmountText(heldValue(v)));
        return sqlite3_result_error(ctx, why.str().c_str(), static_cast<int>(why.str().size()));
    }
    sqlite3_result_int64(ctx, hundredths.units());
}

}  // namespace

// LIKE with and without ESCAPE are separate functions to SQLite, so both are replaced to follow
// the same rules. The first failure stops the rest and is returned.
int registerFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function(db, "space", 1, flags, nullptr, spaceFunction, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "choose", 2, flags, nullptr, chooseAmount, nullptr, nullptr);
    return rc;
}

}  // namespace acp::db
