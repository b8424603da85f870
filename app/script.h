#pragma once
// The script language's lexical layer: one action a line, words separated by blanks, a text with
// blanks in double quotes ("" is the empty text), `#` at the start of a word begins a comment.
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/encoded_text.h"

namespace acp {

struct ScriptLine {
    int number = 0;                  // 1-based line number in the script
    std::vector<std::string> words;  // UTF-8, quotes removed; never empty
};

struct ParsedScript {
    std::vector<ScriptLine> lines;  // blank and comment-only lines are left out
    int errorLine = 0;              // 0 when the script parsed
    Utf8 error;                     // what is wrong with errorLine
};

// Inside a quoted text, \" stands for a quote and \\ for a backslash.
ParsedScript parseScript(std::string_view text);

}  // namespace acp
