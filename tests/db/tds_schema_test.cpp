// The server's scripts against what the client and the embedded schema assume: the same tables,
// views and columns as the SQLite schema, and the procedures with exactly the parameters (names,
// order, types) that the backend's calls declare.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "host/db/schema.h"
#include "host/db/tds_statement.h"
#include "tests/db/tsql_script.h"

namespace acp {
namespace {

using test::tsqlScript;

// Names are compared in lower case, so the two schemas may differ in case. The cast matters
// because std::tolower is undefined for a negative char.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Table or view name -> its column names in order, from CREATE TABLE bodies (one column a line)
// and CREATE VIEW ... SELECT lists.
std::map<std::string, std::vector<std::string>> objects(const std::string& sql) {
    std::map<std::string, std::vector<std::string>> out;
    // The body ends lazily at the first line that starts with ");", or with ") WITHOUT ROWID;" as
    // SQLite allows, so the parentheses of decimal(18,2) inside it do not cut it short.
    const std::regex table(R"(CREATE TABLE (?:dbo\.)?(\w+) \(([\s\S]*?)\n\)( WITHOUT ROWID)?;)",
                           std::regex::icase);
    for (std::sregex_iterator it(sql.begin(), sql.end(), table), end; it != end; ++it) {
        std::vector<std::string> columns;
        std::istringstream body((*it)[2].str());
        for (std::string line; std::getline(body, line);) {
            std::smatch m;
            // The word must be followed by white space. "    cdjh varchar(20)," gives cdjh, while
            // the empty piece after the opening parenthesis gives nothing.
            if (!std::regex_search(line, m, std::regex(R"(^\s*(\w+)\s)"))) continue;
            const std::string word = lower(m[1].str());
            // Table-level lines also open with a word and would pass for columns. A script that
            // starts such a line with another keyword needs that keyword here too.
            if (word == "constraint" || word == "primary") continue;
            columns.push_back(word);
        }
        out[lower((*it)[1].str())] = columns;
    }
    // The select list may hold only plain names, commas, spaces and newlines. A view with an
    // expression or a qualified name does not match and would be absent from the map.
    const std::regex view(R"(CREATE (?:OR ALTER )?VIEW (?:dbo\.)?(\w+) AS\s+SELECT ([\w, \n]*?)\s+FROM)",
                          std::regex::icase);
    for (std::sregex_iterator it(sql.begin(), sql.end(), view), end; it != end; ++it) {
        std::vector<std::string> columns;
        std::string list = (*it)[2].str();
        const std::regex word(R"(\w+)");
        for (std::sregex_iterator w(list.begin(), list.end(), word), e; w != e; ++w)
            columns.push_back(lower(w->str()));
        out[lower((*it)[1].str())] = columns;
    }
    return out;
}

TEST(TdsSchema, HasTheTablesViewsAndColumnsOfTheEmbeddedSchema) {
    const auto embedded = objects(std::string(db::schemaTables()));
    const auto server = objects(tsqlScript("01_tables.sql") + tsqlScript("02_views.sql"));
    // Two empty maps would compare equal, so this floor makes the test fail if the patterns stop
    // matching the scripts.
    ASSERT_GE(embedded.size(), 13u);
    // The vectors make column order count as well as names. Column types are not part of this
    // comparison.
    EXPECT_EQ(server, embedded);
}

TEST(TdsSchema, DeclaresEachProcedureWithTheParametersTheCallsSend) {
    const std::string sql = tsqlScript("03_procedures.sql");
    // The parameter list runs from the procedure's name to a line holding only AS. This pattern is
    // case-sensitive, unlike the ones for tables and views.
    const std::regex proc(R"(CREATE OR ALTER PROCEDURE dbo\.(\w+)\s+([\s\S]*?)\nAS\n)");
    std::map<std::string, std::vector<std::string>> declared;
    for (std::sregex_iterator it(sql.begin(), sql.end(), proc), end; it != end; ++it) {
        std::vector<std::string> params;
        const std::string list = (*it)[2].str();
        // The type is taken with its length or precision and the @ is dropped: "@as_djje1
        // decimal(18,2)" becomes "as_djje1 decimal(18,2)". Exactly one space must separate name
        // and type.
        const std::regex param(R"(@(\w+) (\w+(?:\(\d+(?:,\d+)?\))?))");
        for (std::sregex_iterator p(list.begin(), list.end(), param), e; p != e; ++p)
            params.push_back((*p)[1].str() + " " + (*p)[2].str());
        declared[(*it)[1].str()] = params;
    }
    // The loop below starts from the signatures, so only this count notices a procedure that the
    // script has and the backend does not know.
    ASSERT_EQ(declared.size(), tds::procedureSignatures().size());
    for (const auto& sig : tds::procedureSignatures()) {
        std::vector<std::string> expected;
        for (const auto& p : sig.params)
            expected.push_back(p.name + " " + tds::declaredType(p).declaration());
        // For a name the script lacks, operator[] yields an empty list, which then differs from
        // the expected parameters.
        EXPECT_EQ(declared[sig.name], expected) << sig.name;
    }
}

// Every script of the folder, by name.
std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ACP_SOURCE_DIR) + "/host/db/schema/tsql"))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so sorting keeps the results the same on every file
    // system.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TdsSchema, ScriptsAreAsciiSoNoClientReencodesThem) {
    const auto names = scriptNames();
    // Adding a script to the folder means raising this number, which also shows that the directory
    // was really read.
    ASSERT_EQ(names.size(), 5u);
    for (const std::string& name : names) {
        const std::string text = tsqlScript(name);
        // all_of is true for an empty range, so an empty text has to fail here first.
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
            // Where char is signed, bytes from 0x80 up are negative and would pass the comparison
            // without the cast.
            return static_cast<unsigned char>(c) < 0x80;
        })) << name;
    }
}

// What a DBA relies on, read from each numbered script: the options set first, the code page
// checked before anything is made, one transaction with a guard after every batch, and every
// object made so that a second run keeps it or replaces it in place.
TEST(TdsSchema, InstallScriptsCheckTheCodePageRunInOneTransactionAndCanRunAgain) {
    const std::string options =
        "SET ANSI_NULLS ON;\nSET QUOTED_IDENTIFIER ON;\nSET ANSI_PADDING ON;\nSET XACT_ABORT ON;";
    // isnull(..., 0) turns an unknown code page into a mismatch; a bare NULL <> 936 would not be
    // true and the IF would be skipped. SET NOEXEC ON then keeps the later batches from executing,
    // BEGIN TRANSACTION included.
    const std::regex codePage(
        R"(^IF isnull\(convert\(int, COLLATIONPROPERTY\(convert\(sysname, DATABASEPROPERTYEX\(DB_NAME\(\), 'Collation'\)\), 'CodePage'\)\), 0\) <> 936\nBEGIN\n\s*RAISERROR\('[^']*(''[^']*)*code page 936[^;]*;\n\s*SET NOEXEC ON;\nEND$)");
    const std::regex guarded(R"(^IF (OBJECT_ID|INDEXPROPERTY\(OBJECT_ID|DATABASE_PRINCIPAL_ID)\(.*IS NULL$)");
    for (const std::string& name : scriptNames()) {
        // Only the numbered scripts follow this layout; example_login.sql is left out.
        if (!std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        SCOPED_TRACE(name);
        const auto b = test::batches(tsqlScript(name));
        // Six is the smallest complete script: options, code page check, BEGIN, one work batch,
        // its guard and COMMIT. The fixed indexes below rely on it.
        ASSERT_GE(b.size(), 6u);
        EXPECT_EQ(b[0], options);
        EXPECT_TRUE(std::regex_match(b[1], codePage)) << b[1];
        EXPECT_EQ(b[2], "BEGIN TRANSACTION;");
        EXPECT_EQ(b.back(), "COMMIT;");
        // An error first rolls back. Then, with no transaction open, whether through that rollback
        // or XACT_ABORT, NOEXEC stops the remaining batches from running outside a transaction.
        const std::string guard =
            "IF @@ERROR <> 0 AND @@TRANCOUNT > 0 ROLLBACK;\nIF @@TRANCOUNT = 0 BEGIN RAISERROR('acp: " +
            name + " stopped; nothing of it was kept.', 16, 1); SET NOEXEC ON; END";
        ASSERT_EQ(b.size() % 2, 0u) << "work and guard batches alternate";
        // Work batches sit at 3, 5 and so on, each with its guard right after. With six batches
        // only i = 3 runs: the guard is 4 and COMMIT is 5.
        for (std::size_t i = 3; i + 1 < b.size(); i += 2) {
            EXPECT_EQ(b[i + 1], guard) << "after batch " << i + 1;
            std::istringstream lines(b[i]);
            std::string previous;
            for (std::string line; std::getline(lines, line); previous = line) {
                const std::string t = test::trimmed(line);
                // CREATE OR ALTER replaces in place and needs no check; any other line starting
                // with CREATE must have one.
                if (t.rfind("CREATE ", 0) != 0 || t.rfind("CREATE OR ALTER ", 0) == 0) continue;
                // The check must stand on the line directly above, so even a blank line between
                // them fails. The loop header updates previous after a continue too.
                EXPECT_TRUE(std::regex_match(test::trimmed(previous), guarded)) << "unguarded: " << t;
            }
        }
    }
}

// The role is named apart from the login, and the example makes login, user and membership, each
// only when missing, with the password from a variable, never from the file.
TEST(TdsSchema, TheReaderRoleIsNamedApartAndTheExampleSetsUpItsLogin) {
    const std::string reader = tsqlScript("04_reader.sql");
    EXPECT_NE(reader.find("CREATE ROLE acp_inquiry_reader;"), std::string::npos);
    EXPECT_EQ(std::regex_search(reader, std::regex(R"(\bacp_reader\b)")), false);
    const auto granted = std::regex(R"(GRANT EXECUTE ON dbo\.(\w+) TO acp_inquiry_reader;)");
    std::vector<std::string> procedures;
    for (std::sregex_iterator it(reader.begin(), reader.end(), granted), e; it != e; ++it)
        procedures.push_back((*it)[1]);
    std::vector<std::string> called;
    for (const auto& sig : tds::procedureSignatures()) called.push_back(sig.name);
    // Comparing whole lists means a missing, extra, repeated or reordered grant fails, so the
    // script must list its grants in the order of the signatures.
    EXPECT_EQ(procedures, called);

    // Comments go first, so that an apostrophe or quoted word in one is not read as a text
    // constant below.
    const std::string example = test::withoutComments(tsqlScript("example_login.sql"));
    for (const char* step :
         {"IF SUSER_ID(N'acp_reader') IS NULL\n    CREATE LOGIN acp_reader WITH PASSWORD = "
          "N'$(ACP_READER_PASSWORD)', CHECK_POLICY = ON;",
          "IF DATABASE_PRINCIPAL_ID(N'acp_reader') IS NULL\n    CREATE USER acp_reader FOR LOGIN acp_reader;",
          "IF IS_ROLEMEMBER(N'acp_inquiry_reader', N'acp_reader') = 0\n    ALTER ROLE acp_inquiry_reader "
          "ADD MEMBER acp_reader;"})
        EXPECT_NE(example.find(step), std::string::npos) << step;
    std::set<std::string> texts;  // every text constant: no password among them
    // A doubled quote is an escaped one and stays inside the constant instead of ending it.
    const std::regex quoted(R"('((?:[^']|'')*)')");
    for (std::sregex_iterator it(example.begin(), example.end(), quoted), e; it != e; ++it)
        texts.insert((*it)[1]);
    // The set must match exactly, so a password written out in the script would show up as an
    // extra member. $(ACP_READER_PASSWORD) is a sqlcmd variable, filled in when the script runs.
    EXPECT_EQ(texts,
              (std::set<std::string>{"$(ACP_READER_PASSWORD)", "acp_inquiry_reader", "acp_reader",
                                     "acp: the role acp_inquiry_reader is missing; run 04_reader.sql in "
                                     "this database first."}));
}

}  // namespace
}  // namespace acp
