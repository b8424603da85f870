// The server's scripts against what the client and the embedded schema assume: the same tables,
// views and columns as the SQLite schema, and the procedures with exactly the parameters (names,
// order, types) that the backend's calls declare.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "host/db/schema.h"
#include "host/db/tds_statement.h"
#include "tests/db/tsql_script.h"

namespace acp {
namespace {

using test::tsqlScript;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Table or view name -> its column names in order, from CREATE TABLE bodies (one column a line)
// and CREATE VIEW ... SELECT lists.
std::map<std::string, std::vector<std::string>> objects(const std::string& sql) {
    std::map<std::string, std::vector<std::string>> out;
    const std::regex table(R"(CREATE TABLE (?:dbo\.)?(\w+) \(([\s\S]*?)\n\)( WITHOUT ROWID)?;)",
                           std::regex::icase);
    for (std::sregex_iterator it(sql.begin(), sql.end(), table), end; it != end; ++it) {
        std::vector<std::string> columns;
        std::istringstream body((*it)[2].str());
        for (std::string line; std::getline(body, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, std::regex(R"(^\s*(\w+)\s)"))) continue;
            const std::string word = lower(m[1].str());
            if (word == "constraint" || word == "primary") continue;
            columns.push_back(word);
        }
        out[lower((*it)[1].str())] = columns;
    }
    const std::regex view(R"(CREATE VIEW (?:dbo\.)?(\w+) AS\s+SELECT ([\w, \n]*?)\s+FROM)",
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
    ASSERT_GE(embedded.size(), 13u);
    EXPECT_EQ(server, embedded);
}

TEST(TdsSchema, DeclaresEachProcedureWithTheParametersTheCallsSend) {
    const std::string sql = tsqlScript("03_procedures.sql");
    const std::regex proc(R"(CREATE PROCEDURE dbo\.(\w+)\s+([\s\S]*?)\nAS\n)");
    std::map<std::string, std::vector<std::string>> declared;
    for (std::sregex_iterator it(sql.begin(), sql.end(), proc), end; it != end; ++it) {
        std::vector<std::string> params;
        const std::string list = (*it)[2].str();
        const std::regex param(R"(@(\w+) (\w+(?:\(\d+(?:,\d+)?\))?))");
        for (std::sregex_iterator p(list.begin(), list.end(), param), e; p != e; ++p)
            params.push_back((*p)[1].str() + " " + (*p)[2].str());
        declared[(*it)[1].str()] = params;
    }
    ASSERT_EQ(declared.size(), tds::procedureSignatures().size());
    for (const auto& sig : tds::procedureSignatures()) {
        std::vector<std::string> expected;
        for (const auto& p : sig.params)
            expected.push_back(p.name + " " + tds::declaredType(p).declaration());
        EXPECT_EQ(declared[sig.name], expected) << sig.name;
    }
}

TEST(TdsSchema, ScriptsAreAsciiSoNoClientReencodesThem) {
    for (const char* name : {"01_tables.sql", "02_views.sql", "03_procedures.sql", "04_reader.sql"}) {
        const std::string text = tsqlScript(name);
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        })) << name;
    }
}

}  // namespace
}  // namespace acp
