#pragma once
// Fixed values of the balance report's criteria (GBK).
#include <optional>
#include <string>

#include "host/runtime/decimal.h"
#include "host/runtime/text.h"
#include "host/runtime/value.h"

namespace acp {

inline const std::string& kSupplier() {
    static const std::string s = "供应商"_gbk;
    return s;
}
inline const std::string& kSupplierClass() {
    static const std::string s = "供应商分类"_gbk;
    return s;
}
// Defaults of a class range left empty.
inline const std::string& kClassLower() {
    static const std::string s = "临时"_gbk;
    return s;
}
inline const std::string& kClassUpper() {
    static const std::string s = "一级"_gbk;
    return s;
}
// The open upper end of a supplier-code range: the byte pair 0xFE 0xA0 six times.
inline const std::string& supplierUpperSentinel() {
    static const std::string s = repeat("\xFE\xA0", 6);
    return s;
}
// The upper codes the dialog puts in by itself; a reopening shows them as an empty box.
inline bool isDefaultUpperCode(const std::string& code) {
    return code == supplierUpperSentinel() || code == kClassLower() || code == kClassUpper();
}

// Balance bounds used when the criteria leave a bound null or zero.
inline constexpr Decimal kOpenLowerBalance{-99999999999999, 2};
inline constexpr Decimal kOpenUpperBalance{99999999999999, 2};

// A text field of the criteria record as a retrieval argument; a null field stays null.
inline Value textArg(const std::optional<std::string>& text) {
    return text ? Value(*text) : Value();
}

}  // namespace acp
