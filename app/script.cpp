/*
 * Cuts a script into numbered lines of words without knowing the actions. parseScript walks the
 * lines and hands each to splitLine, stopping at the first malformed one; the lines read before it
 * stay in the result, so a caller must look at errorLine first.
 */
#include "app/script.h"

namespace acp {

namespace {

// The carriage return counts as a blank, so scripts with CRLF line ends parse the same.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Splits one line into words; false and `error` when a quoted text is malformed.
bool splitLine(std::string_view line, std::vector<std::string>& words, Utf8& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        // Tested only where a word would start: a#b is one word, while a #b is the word a and a
        // comment.
        if (i == line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character is kept as it is, so "C:\x" keeps its
                // backslash.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
            if (!closed) {
                error = Utf8("unterminated quoted text");
                return false;
            }
            // Refuses "a"b, which could otherwise be read as one word or two.
            if (i < line.size() && !isBlank(line[i])) {
                error = Utf8("a blank must follow a quoted text");
                return false;
            }
        } else {
            while (i < line.size() && !isBlank(line[i])) word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

}  // namespace

ParsedScript parseScript(std::string_view text) {
    ParsedScript result;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark
    int number = 0;
    // The test on number lets an empty script pass through once.
    while (!text.empty() || number == 0) {
        ++number;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ScriptLine parsed{number, {}};
        if (!splitLine(line, parsed.words, result.error)) {
            result.errorLine = number;
            return result;
        }
        if (!parsed.words.empty()) result.lines.push_back(std::move(parsed));
    }
    return result;
}

}  // namespace acp
