#pragma once
// Reading the server's scripts (host/db/schema/tsql/): a script's text, a procedure's body, and the
// select lists of a body, so that tests can hold the scripts to what the embedded side says.
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace acp::test {

inline std::string tsqlScript(std::string_view name) {
    std::ifstream in(std::string(ACP_SOURCE_DIR) + "/host/db/schema/tsql/" + std::string(name),
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text without its -- comments (quoted texts kept as they are).
inline std::string withoutComments(std::string_view sql) {
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] == '\'') quoted = !quoted;
        if (!quoted && sql.substr(i, 2) == "--") {
            while (i < sql.size() && sql[i] != '\n') ++i;
            if (i == sql.size()) break;
        }
        out += sql[i];
    }
    return out;
}

// From "CREATE ... PROCEDURE dbo.<name>" up to its batch's GO; "" when the script has none.
inline std::string procedureText(const std::string& script, std::string_view name) {
    const std::string sql = withoutComments(script);
    const std::string head = "PROCEDURE dbo." + std::string(name) + "\n";
    const std::size_t at = sql.find(head);
    if (at == std::string::npos) return {};
    const std::size_t end = sql.find("\nGO", at);
    return sql.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

inline bool wordAt(std::string_view sql, std::size_t at, std::string_view word) {
    auto nameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@';
    };
    if (at + word.size() > sql.size() || (at > 0 && nameChar(sql[at - 1]))) return false;
    if (at + word.size() < sql.size() && nameChar(sql[at + word.size()])) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(sql[at + i])) != word[i]) return false;
    return true;
}

inline std::string trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// The script's batches without comments, each trimmed, the empty ones and the GO lines left out.
inline std::vector<std::string> batches(const std::string& script) {
    std::vector<std::string> out;
    const std::string sql = withoutComments(script);
    for (std::size_t at = 0; at < sql.size();) {
        std::size_t end = sql.find("\nGO\n", at);
        if (end == std::string::npos) end = sql.size();
        if (std::string b = trimmed(sql.substr(at, end - at)); !b.empty() && b != "GO") out.push_back(b);
        at = end + 4;
    }
    return out;
}

// Every SELECT's list in order, each split into its items at the commas outside parentheses, with
// blanks folded and a trailing "AS name" dropped.
inline std::vector<std::vector<std::string>> selectLists(std::string_view sql) {
    std::vector<std::vector<std::string>> out;
    for (std::size_t at = 0; at < sql.size(); ++at) {
        if (!wordAt(sql, at, "SELECT")) continue;
        std::vector<std::string> items;
        std::string item;
        int depth = 0;
        bool quoted = false;
        std::size_t i = at + 6;
        for (; i < sql.size(); ++i) {
            const char ch = sql[i];
            if (ch == '\'') quoted = !quoted;
            if (!quoted) {
                if (depth == 0 &&
                    (wordAt(sql, i, "FROM") || wordAt(sql, i, "UNION") || wordAt(sql, i, "ORDER")))
                    break;
                if (ch == '(') ++depth;
                if (ch == ')' && --depth < 0) break;
                if (ch == ',' && depth == 0) {
                    items.push_back(item);
                    item.clear();
                    continue;
                }
            }
            item += std::isspace(static_cast<unsigned char>(ch)) ? ' ' : ch;
        }
        items.push_back(item);
        for (std::string& s : items) {
            std::string folded;
            for (char ch : trimmed(s))
                if (ch != ' ' || (!folded.empty() && folded.back() != ' ')) folded += ch;
            const std::size_t as = folded.rfind(" AS ");
            if (as != std::string::npos && folded.find_first_of("()' ", as + 4) == std::string::npos)
                folded.resize(as);
            s = folded;
        }
        out.push_back(std::move(items));
    }
    return out;
}

}  // namespace acp::test
