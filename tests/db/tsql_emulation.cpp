/*
 * Reads a Transact-SQL script, rewrites its functions and procedures into SQLite text and runs
 * them, or single SELECTs, against a database file. The constructor splits the script into batches
 * and keeps each function, procedure or unread batch; a function must come before its users,
 * because translation looks calls up among those already kept. Running needs open() first, which
 * registers the t_... functions that the rewritten text calls. call() and select() both take their
 * arguments from the built RPC and end in run(), which prepares, binds and reads typed rows.
 * Failures come back as texts, with "" for success.
 */
#include "tests/db/tsql_emulation.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>

#include "host/db/sqlite_read.h"
#include "host/db/tds_statement.h"
#include "host/runtime/datetime.h"
#include "tests/db/tsql_script.h"

namespace acp::test {
namespace {

// ---- The server's functions, as SQLite functions over the stored forms ----------------------
// Dates travel as texts: a date as 'yyyy-mm-dd', a datetime or datetime2 as 'yyyy-mm-dd hh:mm:ss'.

struct Day {
    // A Day returned by readDay is a valid calendar date. dateaddFunction may push the year
    // outside 1 to 9999 while it counts, and checks it before any text is made.
    int y = 0, m = 0, d = 0;
    std::string time;  // "hh:mm:ss[.fff]", or "" for a date
};

// Parses either the eight digits of style 112 or the dashed form with an optional time, and gives
// nothing for any other shape. "20240305" is accepted only when compact is set, "2024-03-05
// 10:20:30" only when it is not.
std::optional<Day> readDay(std::string_view s, bool compact) {
    auto digits = [&](std::size_t at, std::size_t n, int& out) {
        // Checked before any character is read, so a short text fails instead of being read past
        // its end.
        if (at + n > s.size()) return false;
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            // The cast matters because isdigit is undefined for negative char values, which bytes
            // above 127 can be.
            if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    Day day;
    if (compact) {  // style 112: yyyymmdd
        if (s.size() != 8 || !digits(0, 4, day.y) || !digits(4, 2, day.m) || !digits(6, 2, day.d)) return {};
    } else {
        if (s.size() < 10 || s[4] != '-' || s[7] != '-' || !digits(0, 4, day.y) || !digits(5, 2, day.m) ||
            !digits(8, 2, day.d))
            return {};
        // Anything after the tenth character must be a complete time with its leading space, so
        // trailing text makes the whole value unreadable. substr(11) below then drops that space.
        if (s.size() > 10) {
            static const std::regex time(R"( \d\d:\d\d:\d\d(\.\d+)?)");
            if (!std::regex_match(std::string(s.substr(10)), time)) return {};
            day.time = std::string(s.substr(11));
        }
    }
    // The digits alone would let 2023-02-30 through; the calendar check refuses it.
    if (!DateTime::isValidDate(day.y, day.m, day.d)) return {};
    return day;
}

std::string two(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}
std::string dateText(const Day& d) {
    std::string y = std::to_string(d.y);
    // Pads the year to four digits so that texts sort in date order: year 987 gives "0987". The
    // min keeps the unsigned subtraction from wrapping for a longer year.
    return std::string(4 - std::min<std::size_t>(4, y.size()), '0') + y + "-" + two(d.m) + "-" + two(d.d);
}
std::string dateTimeText(const Day& d) {
    // A value without a time becomes midnight, so a date and a datetime of the same day convert to
    // the same text.
    return dateText(d) + " " + (d.time.empty() ? "00:00:00" : d.time);
}

// Numbers are rendered by SQLite as text, while texts and blobs are copied by their byte count, so
// an embedded NUL survives. Null gives "", so callers that must tell null from empty test the type
// first.
std::string valueText(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return {};
    const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT)
        return reinterpret_cast<const char*>(sqlite3_value_text(v));
    // SQLite returns a null pointer for a zero-length blob, which must not reach the string
    // constructor.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string();
}

void resultText(sqlite3_context* ctx, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because callers pass strings that
    // die when they return.
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Counts down from 31 to the first day the calendar accepts, so 2024 and month 2 give 29. The year
// and month must be valid themselves, since nothing else ends the loop; callers check that
// beforehand.
int lastDay(int y, int m) {
    int d = 31;
    while (!DateTime::isValidDate(y, m, d)) --d;
    return d;
}

// convert(type, value[, style]) for the types the script converts to.
void convertFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Null is settled before the type is looked at, so it converts to null for every type, even
    // one that is not emulated.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const std::string type = valueText(argv[0]);
    // The style is optional, which is why t_convert is registered with both two and three
    // arguments. For a text target it shapes the output; for a date target it says how the input
    // is written.
    const bool style112 = argc == 3 && sqlite3_value_int(argv[2]) == 112;
    const std::string text = valueText(argv[1]);
    std::smatch sized;
    if (type == "int") {
        // A stored integer passes through unchanged; only other values have to match the digit
        // pattern, whose failure is reported as a conversion error.
        if (sqlite3_value_type(argv[1]) == SQLITE_INTEGER)
            return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[1]));
        static const std::regex integer(R"(-?\d+)");
        if (!std::regex_match(text, integer))
            return sqlite3_result_error(ctx, "Conversion failed when converting to data type int.", -1);
        return sqlite3_result_int64(ctx, std::stoll(text));
    }
    if (type == "decimal(18,2)") {
        // Amounts are stored as hundredths here; the script only ever converts the literal 0.
        if (sqlite3_value_type(argv[1]) != SQLITE_INTEGER || sqlite3_value_int64(argv[1]) != 0)
            return sqlite3_result_error(ctx, "emulation: convert(decimal(18,2), x) is read for x = 0 only",
                                        -1);
        return sqlite3_result_int64(ctx, 0);
    }
    static const std::regex text_type(R"((var)?char\((\d+)\))");
    if (std::regex_match(type, sized, text_type)) {
        // The length counts bytes. With style 112 the date loses its dashes before the cut, so
        // convert(char(6), '2024-03-05', 112) goes through "20240305" to "202403".
        const std::size_t n = std::stoul(sized[2]);
        std::string out = text;
        if (style112) {
            auto day = readDay(text, false);
            if (!day) return sqlite3_result_error(ctx, "emulation: style 112 of a value that is no date", -1);
            out = dateText(*day);
            out.erase(std::remove(out.begin(), out.end(), '-'), out.end());
        }
        if (out.size() > n) out.resize(n);
        // Group 1 is the optional "var", so its absence means the fixed-length type, filled with
        // spaces up to n.
        if (!sized[1].matched) out.resize(n, ' ');  // char(n) pads
        return resultText(ctx, out);
    }
    // From here on the remaining types are dates and times, so the text has to read as a date,
    // compact under style 112 and dashed otherwise.
    auto day = readDay(text, style112);
    if (!day)
        return sqlite3_result_error(
            ctx, "Conversion failed when converting date and/or time from character string.", -1);
    if (type == "date") {
        day->time.clear();
        return resultText(ctx, dateText(*day));
    }
    if (type == "datetime") {
        // A datetime starts at 1753-01-01, so comparing the year is enough. Failing here lets a
        // test see the error that datetime2 would not raise for the same day.
        if (day->y < 1753)
            return sqlite3_result_error(ctx,
                                        "The conversion of a date data type to a datetime data type resulted "
                                        "in an out-of-range value.",
                                        -1);
        return resultText(ctx, dateTimeText(*day));
    }
    // Only the start of the name is compared, so datetime2 with any precision is taken, and the
    // time text is passed on as it was read.
    if (type.rfind("datetime2", 0) == 0) return resultText(ctx, dateTimeText(*day));
    sqlite3_result_error(ctx, ("emulation: convert to " + type + " is not emulated").c_str(), -1);
}

// dateadd(day|month, n, value), in the value's own form.
void dateaddFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[2]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const std::string unit = valueText(argv[0]);
    const long long n = sqlite3_value_int64(argv[1]);
    auto day = readDay(valueText(argv[2]), false);
    if (!day || (unit != "day" && unit != "month"))
        return sqlite3_result_error(ctx, "emulation: dateadd of this unit or value is not emulated", -1);
    if (unit == "month") {
        // Counts months from year 0 so that division carries the year. For '2024-01-31' plus 1
        // this is 2024 * 12 + 0 + 1 = 24289, giving year 2024, remainder 1 and so month 2; the day
        // is then cut from 31 to 29.
        long long months = day->y * 12LL + (day->m - 1) + n;
        day->y = static_cast<int>(months / 12);
        day->m = static_cast<int>(months % 12) + 1;
        // lastDay may only be asked about years the calendar has. For others 28 merely fills the
        // field, as the range check at the end turns the result into an error.
        day->d = std::min(day->d, day->y >= 1 && day->y <= 9999 ? lastDay(day->y, day->m) : 28);
    } else {
        // Steps one day at a time so that month lengths and leap years come from isValidDate
        // alone. Forward, 2024-12-31 tries day 32, falls back to day 1 and month 13, and ends at
        // 2025-01-01.
        for (long long i = 0; i < std::llabs(n); ++i) {
            if (n > 0) {
                if (DateTime::isValidDate(day->y, day->m, day->d + 1)) {
                    ++day->d;
                } else {
                    day->d = 1;
                    if (++day->m > 12) day->m = 1, ++day->y;
                }
            } else if (day->d > 1) {
                --day->d;
            } else {
                if (--day->m < 1) day->m = 12, --day->y;
                // Going back over the first of a month lands on the last day of the one before:
                // 2024-03-01 minus 1 gives 2024-02-29. Year 0 has no valid day to search for,
                // hence the fixed 31.
                day->d = day->y >= 1 ? lastDay(day->y, day->m) : 31;
            }
        }
    }
    if (day->y < 1 || day->y > 9999)
        return sqlite3_result_error(ctx, "Adding a value to a 'date' column caused an overflow.", -1);
    // The result keeps the form of the input: a value that came without a time leaves without one.
    resultText(ctx, day->time.empty() ? dateText(*day) : dateTimeText(*day));
}

// Only the day changes, and the time is dropped, so the result is a plain date: '2024-02-10
// 08:00:00' gives '2024-02-29'.
void eomonthFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    auto day = readDay(valueText(argv[0]), false);
    if (!day) return sqlite3_result_error(ctx, "emulation: eomonth of a value that is no date", -1);
    day->d = lastDay(day->y, day->m);
    day->time.clear();
    resultText(ctx, dateText(*day));
}

// left/right over the bytes (the script applies them to digits only).
void leftFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const std::string s = valueText(argv[0]);
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // length. A count beyond the end simply takes the whole text.
    resultText(ctx, s.substr(0, static_cast<std::size_t>(std::max(0, sqlite3_value_int(argv[1])))));
}
void rightFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const std::string s = valueText(argv[0]);
    // Limiting n to the text's size keeps the start position below from wrapping. For '00012' and
    // 3 the start is 5 - 3 = 2, which gives '012'.
    const std::size_t n =
        std::min(s.size(), static_cast<std::size_t>(std::max(0, sqlite3_value_int(argv[1]))));
    resultText(ctx, s.substr(s.size() - n));
}

// concat: a null counts as the empty text.
void concatFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string out;
    for (int i = 0; i < argc; ++i) out += valueText(argv[i]);
    resultText(ctx, out);
}

// The first failure is kept in rc and stops further registrations, so the caller can still read
// its error from the connection.
int registerServerFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = SQLITE_OK;
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    for (const Fn& f : {Fn{"t_convert", 2, convertFunction}, Fn{"t_convert", 3, convertFunction},
                        Fn{"t_dateadd", 3, dateaddFunction}, Fn{"t_eomonth", 1, eomonthFunction},
                        Fn{"t_left", 2, leftFunction}, Fn{"t_right", 2, rightFunction},
                        Fn{"t_concat", -1, concatFunction}}) {
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr);
    }
    return rc;
}

// ---- The translation ------------------------------------------------------------------------

std::string replaced(const std::string& sql, const char* pattern, const char* with) {
    // Matches without regard to case and replaces every occurrence; $1 and $2 in the replacement
    // stand for the pattern's groups.
    return std::regex_replace(sql, std::regex(pattern, std::regex::icase), with);
}

std::vector<std::string> splitArgs(const std::string& list) {
    std::vector<std::string> out;
    std::string item;
    // The added comma flushes the last item through the same branch as the others. An empty list
    // therefore gives one empty item, not none.
    for (char c : list + ",") {
        if (c == ',') {
            out.push_back(trimmed(item));
            item.clear();
        } else {
            item += c;
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> declaredParams(const std::string& list) {
    std::vector<std::pair<std::string, std::string>> out;
    // Reads pairs such as "@total decimal(18,2)" into "total" and "decimal(18,2)". The type keeps
    // its size because translate compares the whole text to recognise amounts.
    const std::regex param(R"(@(\w+) (\w+(?:\(\d+(?:,\d+)?\))?))");
    for (std::sregex_iterator p(list.begin(), list.end(), param), e; p != e; ++p)
        out.push_back({(*p)[1], (*p)[2]});
    return out;
}

// The text outside its quoted literals, each literal left as '' (so no word inside one counts).
std::string outsideLiterals(const std::string& sql) {
    std::string out;
    bool quoted = false;
    for (char c : sql) {
        // A doubled quote inside a literal closes and reopens it, so the state stays right and
        // only an extra '' is left in the output.
        if (c == '\'') {
            if (!quoted) out += "''";
            quoted = !quoted;
        } else if (!quoted) {
            out += c;
        }
    }
    return out;
}

// The first form of `sql` that the server does not have, or "": SQLite's operators and words, a
// double-quoted text, and any function beyond those both have alike or that the rewrites below turn
// into the server's (a name before "(" that a CTE's column list ends with AS is no call).
std::string notTransactSql(const std::string& sql) {
    // This must see the text before translate does: the t_... names and ifnull that the rewrites
    // put in are not on the list of known calls.
    const std::string text = outsideLiterals(sql);
    for (const char* op : {"||", "==", "\""})
        if (text.find(op) != std::string::npos) return op;
    static const std::regex word(R"(\b(LIMIT|OFFSET|MATERIALIZED|GLOB|REGEXP|TRUE|FALSE|NOTNULL|PRAGMA)\b)",
                                 std::regex::icase);
    if (std::smatch m; std::regex_search(text, m, word)) return m.str();
    static const std::regex call(R"(\b([A-Za-z_]\w*)\()");
    static const std::regex columnList(R"(^\([^()]*\)\s*AS\s*\()", std::regex::icase);
    static const char* const known[] = {"coalesce", "sum",     "min",    "max",    "count",   "abs",  "upper",
                                        "lower",    "choose",  "space",  "isnull", "convert", "left", "right",
                                        "dateadd",  "eomonth", "concat", "cast",   "exists",  "in",   "as",
                                        "over",     "values",  "and",    "or",     "not",     "on"};
    for (std::sregex_iterator it(text.begin(), text.end(), call), e; it != e; ++it) {
        std::string name = (*it)[1];
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (std::find(std::begin(known), std::end(known), name) != std::end(known)) continue;
        // The rest starts at the opening parenthesis. In "WITH days(d) AS (" the match begins at 5
        // and is 5 long, so the rest begins at 9 with "(d) AS (", which is a column list and
        // passes.
        const auto rest = text.substr(static_cast<std::size_t>(it->position(0) + it->length(0)) - 1);
        if (!std::regex_search(rest, columnList)) return (*it)[1].str() + "()";
    }
    return {};
}

// The batches that only set the script up (options, the collation check, the transaction and its
// guards) and say nothing about results.
bool isSetUp(const std::string& batch) {
    // Only the beginning of the batch is compared, so whatever follows one of these openings is
    // skipped with it.
    for (const char* start :
         {"SET ANSI_NULLS ON;", "IF isnull(convert(int, COLLATIONPROPERTY(", "BEGIN TRANSACTION;",
          "IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;", "COMMIT;"})
        if (batch.rfind(start, 0) == 0) return true;
    return false;
}

}  // namespace

TsqlEmulation::TsqlEmulation(const std::string& script) {
    const std::regex function(
        R"(^CREATE OR ALTER FUNCTION dbo\.(\w+) \(([\s\S]*?)\)\s*RETURNS TABLE AS RETURN\s+([\s\S]*?);$)");
    const std::regex procedure(
        R"(^CREATE OR ALTER PROCEDURE dbo\.(\w+)\s+([\s\S]*?)\nAS\nBEGIN\n\s*SET NOCOUNT ON;\n([\s\S]*?);\nEND$)");
    for (const std::string& batch : batches(script)) {
        std::smatch m;
        // Set-up batches are dropped first; otherwise they would fall through to the last branch
        // and be listed as problems.
        if (isSetUp(batch)) continue;
        if (std::regex_match(batch, m, function)) {
            auto params = declaredParams(m[2]);
            TsqlFunction f{m[1], {}, {}};
            for (const auto& p : params) f.params.push_back(p.first);
            // The body is translated before the function is added, so it can refer only to
            // functions of earlier batches.
            f.body = translate(m[3], params);
            functions_.push_back(std::move(f));
        } else if (std::regex_match(batch, m, procedure)) {
            auto params = declaredParams(m[2]);
            procedures_.push_back({m[1], params, withFunctions(translate(m[3], params))});
        } else {
            problems_.push_back("a batch the emulation does not read:\n" + batch);
        }
    }
}

// The rewrites, in order. Each turns one Transact-SQL form into SQLite's; the functions named t_...
// are the ones registered above.
std::string TsqlEmulation::translate(std::string sql,
                                     const std::vector<std::pair<std::string, std::string>>& params) {
    // Comes first, so that the call pattern below and the names it leaves behind are free of the
    // schema prefix.
    sql = replaced(sql, R"(\bdbo\.)", "");  // one schema
    // A call of an inline function passes the caller's parameters of the same names: it becomes a
    // reference to the function's body, put in front as a common table expression.
    const std::regex call(R"(\b(fn_\w+)\(([^()]*)\))");
    std::string out;
    auto from = sql.cbegin();
    for (std::sregex_iterator it(sql.begin(), sql.end(), call), e; it != e; ++it) {
        const std::string name = (*it)[1];
        auto f = std::find_if(functions_.begin(), functions_.end(),
                              [&](const TsqlFunction& x) { return x.name == name; });
        // The body uses its parameters by name and is pasted in unchanged, so the call has to pass
        // exactly those names in that order. Anything else would bind the wrong values and is
        // recorded as a problem.
        std::vector<std::string> expected;
        if (f != functions_.end())
            for (const auto& p : f->params) expected.push_back("@" + p);
        if (f == functions_.end() || splitArgs((*it)[2]) != expected)
            problems_.push_back("a call the emulation cannot inline: " + it->str());
        out.append(from, (*it)[0].first);
        // Only the bare name stays: "fn_days(@from, @to)" becomes "fn_days", which reads as a
        // table once withFunctions has put the body in front.
        out += name;
        from = (*it)[0].second;
    }
    out.append(from, sql.cend());
    sql = out;
    // The type name becomes a quoted text, because SQLite would take it for a column or a call:
    // "convert(char(6), " turns into "t_convert('char(6)', ".
    sql = replaced(sql, R"(\bconvert\((\w+(?:\(\d+(?:,\d+)?\))?), )", "t_convert('$1', ");
    sql = replaced(sql, R"(\b0x([0-9A-F]+))", "x'$1'");  // binary constants as blobs
    sql = replaced(sql, R"(\bisnull\()", "ifnull(");
    // The parenthesis must follow directly, so LEFT JOIN is untouched. An already rewritten
    // "t_left(" does not match again, as the underscore leaves no word boundary.
    sql = replaced(sql, R"(\bleft\()", "t_left(");
    sql = replaced(sql, R"(\bright\()", "t_right(");
    sql = replaced(sql, R"(\bdateadd\((\w+), )", "t_dateadd('$1', ");
    sql = replaced(sql, R"(\beomonth\()", "t_eomonth(");
    sql = replaced(sql, R"(\bconcat\()", "t_concat(");
    // Amounts are stored and bound as hundredths: an amount parameter's literal is scaled to them.
    for (const auto& [name, type] : params)
        if (type == "decimal(18,2)")
            sql = replaced(sql, ("(@" + name + R"( = )(-?\d+)\b)").c_str(), "$1($2 * 100)");
    // Only a literal right after "@name = " is scaled: for an amount parameter, "@total = 5"
    // becomes "@total = (5 * 100)", to be compared with a bound 500.
    return sql;
}

// The statement with the inline functions it reaches, in the order the script made them.
std::string TsqlEmulation::withFunctions(const std::string& statement) {
    std::vector<bool> used(functions_.size(), false);
    std::string reached = statement;
    // Repeats until a pass adds nothing, because a body just added can name further functions,
    // including ones earlier in the list that this pass has already gone by.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < functions_.size(); ++i) {
            if (used[i] || !std::regex_search(reached, std::regex("\\b" + functions_[i].name + "\\b")))
                continue;
            used[i] = grew = true;
            reached += "\n" + functions_[i].body;
        }
    }
    std::string ctes;
    for (std::size_t i = 0; i < functions_.size(); ++i)
        if (used[i])
            ctes += (ctes.empty() ? "" : ",\n") + functions_[i].name + " AS (" + functions_[i].body + ")";
    if (ctes.empty()) return statement;
    // A statement can have only one WITH, so when it brings its own, that keyword is cut off and
    // its expressions follow the added ones after a comma.
    std::smatch m;
    if (std::regex_search(statement, m, std::regex(R"(^\s*WITH\s+)")))
        return "WITH " + ctes + ",\n" + statement.substr(static_cast<std::size_t>(m.length(0)));
    return "WITH " + ctes + "\n" + statement;
}

// The pointer leads into procedures_, which only the constructor fills, so it holds as long as the
// object stays in place. An unknown name gives null.
const TsqlProcedure* TsqlEmulation::procedure(std::string_view name) const {
    for (const auto& p : procedures_)
        if (p.name == name) return &p;
    return nullptr;
}

std::string TsqlEmulation::open(const std::string& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // SQLite usually hands out a handle even when opening fails. Taking ownership before the check
    // gets it closed and keeps it available for the error text.
    db_.reset(raw);
    if (rc != SQLITE_OK) return utf8(db::errorText(raw)).str();
    if (db::registerFunctions(raw) != SQLITE_OK || registerServerFunctions(raw) != SQLITE_OK)
        return utf8(db::errorText(raw)).str();
    return {};
}

std::string TsqlEmulation::call(std::string_view name, const Params& args,
                                const std::vector<ValueType>& types, std::vector<std::vector<Value>>& rows) {
    // Emptied before anything can fail, so an early error never leaves rows of a previous call
    // behind.
    rows.clear();
    const TsqlProcedure* proc = procedure(name);
    if (!proc) return "no procedure " + std::string(name) + " in the script";
    tds::RpcCall rpc;
    if (GbkText err = tds::buildProcedureCall(name, args, rpc); !err.empty()) return utf8(err).str();
    Params bound;
    // The RPC names carry a leading '@' that is cut off here for binding by name.
    for (const auto& p : rpc.params) bound.push_back({p.name.substr(1), p.value});
    return run(proc->statement, bound, types, rows);
}

std::string TsqlEmulation::select(std::string_view sql, const Params& args,
                                  const std::vector<ValueType>& types,
                                  std::vector<std::vector<Value>>& rows) {
    rows.clear();
    tds::RpcCall rpc;
    if (GbkText err = tds::buildStatement(sql, args, rpc); !err.empty()) return utf8(err).str();
    // @stmt, then where it has placeholders @params and a value for each.
    const std::string statement = rpc.params.at(0).value.text();
    if (std::string foreign = notTransactSql(statement); !foreign.empty())
        return "not Transact-SQL: " + foreign + "\n" + statement;
    std::vector<std::pair<std::string, std::string>> declared;
    Params bound;
    if (rpc.params.size() > 1) declared = declaredParams(rpc.params[1].value.text());
    // Values start at index 2, after the statement and the declarations; with no placeholders
    // there is just the statement, and the loop does nothing.
    for (std::size_t i = 2; i < rpc.params.size(); ++i)
        bound.push_back({rpc.params[i].name.substr(1), rpc.params[i].value});
    // The declared types go along so that literals compared with amount parameters are scaled in
    // the same way as in a procedure.
    return run(translate(statement, declared), bound, types, rows);
}

std::string TsqlEmulation::run(const std::string& statement, const Params& bound,
                               const std::vector<ValueType>& types, std::vector<std::vector<Value>>& rows) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), statement.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        return utf8(db::errorText(db_.get())).str() + "\n" + statement;
    // Owns the statement from here on, so each of the early returns below releases it.
    db::Statement stmt(raw);
    if (GbkText err = db::bindNamed(raw, bound); !err.empty()) return utf8(err).str();
    // Checked before stepping, since the loop below takes both the column index and its type from
    // types.
    if (sqlite3_column_count(raw) != static_cast<int>(types.size())) return "the result has other columns";
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        std::vector<Value> row;
        for (std::size_t i = 0; i < types.size(); ++i) {
            bool bad = false;
            row.push_back(db::readColumn(raw, static_cast<int>(i), types[i], bad));
            // Stops at the first mismatch. Rows read before it stay in the output, so a caller has
            // to look at the returned text before using them.
            if (bad) return "column " + std::to_string(i + 1) + " holds a value of another type";
        }
        rows.push_back(std::move(row));
    }
    // The loop also ends on a failed step, for instance when a t_... function reports an overflow;
    // only SQLITE_DONE means that all rows were read.
    return rc == SQLITE_DONE ? std::string() : utf8(db::errorText(db_.get())).str();
}

std::vector<std::string> TsqlEmulation::columnNames(std::string_view name) {
    std::vector<std::string> names;
    const TsqlProcedure* proc = procedure(name);
    sqlite3_stmt* raw = nullptr;
    // Preparing is enough to learn the names, so no arguments are bound and nothing is run. The
    // database must be open, as the t_... functions are resolved at this point.
    if (!proc || sqlite3_prepare_v2(db_.get(), proc->statement.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        return names;
    db::Statement stmt(raw);
    for (int i = 0; i < sqlite3_column_count(raw); ++i) names.emplace_back(sqlite3_column_name(raw, i));
    return names;
}

}  // namespace acp::test
