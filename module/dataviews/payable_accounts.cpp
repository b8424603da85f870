/*
 * Turns an account prefix into a LIKE pattern: 2121 gives 2121%, and 2_1 gives 2\_1%.
 */
#include "module/dataviews/payable_accounts.h"

namespace acp {

std::string accountsPattern(const std::string& prefix) {
    std::string pattern;
    for (char c : prefix) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

}  // namespace acp
