// The script parser on arbitrary text: it either parses or names the bad line, never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    acp::ParsedScript p = acp::parseScript(text);
    // A parsed script keeps no empty line; a failed one names a line that exists.
    if (p.errorLine == 0) {
        for (const auto& line : p.lines)
            if (line.words.empty() || line.number < 1) std::abort();
    } else if (p.errorLine < 1 || p.error.empty()) {
        std::abort();
    }
    return 0;
}
