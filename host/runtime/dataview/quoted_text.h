#pragma once
// A quoted text of the view's little languages: 'text' or "text", ~ escaping the next character,
// GBK lead and trail bytes kept together whatever the trail byte is.
#include <cstddef>
#include <string>
#include <string_view>

namespace acp {

// `i` stands on the opening quote; on return it stands after the closing one and `out` holds the
// text between them. false when the text ends before its closing quote.
bool readQuotedText(std::string_view text, std::size_t& i, std::string& out);

// `text` as a double-quoted value of a modify text, which readQuotedText reads back whole: ~ before
// a quote or a ~, GBK characters as they are, and a lead byte without its trail escaped, so that it
// cannot pair with the closing quote. Every value a window places in a modify text goes through it.
std::string quotedModifyText(std::string_view text);

}  // namespace acp
