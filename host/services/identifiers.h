#pragma once
// Names that reach SQL text: every table and column a look-up receives is checked against an
// allow-list pattern, and an extra condition must have the form  column = 'literal'  (joined by
// "and"); the literals are then bound, never pasted.
#include <string>
#include <utility>
#include <vector>

#include "host/runtime/encoded_text.h"

namespace acp {

// ^[a-z_][a-z0-9_]*$
bool isIdentifier(const std::string& name);

// The items of a comma-separated list, trimmed; empty items dropped.
std::vector<std::string> splitList(const std::string& list);

struct LookupNames {
    std::vector<std::string> columns, keys;
    std::vector<std::pair<std::string, std::string>> conditions;  // column, literal (GBK)
};

// "" when every name is an identifier and the condition has the strict form; else the error.
GbkText checkLookupNames(const std::string& table, const std::string& columns, const std::string& keys,
                         const std::string& where, LookupNames& out);

}  // namespace acp
