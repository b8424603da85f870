#pragma once
// The criteria of the supplier statements: a supplier-code range and a month range.
#include <optional>
#include <string>

namespace acp {

struct us_acp407_01 {
    std::optional<std::string> dm1 = std::string(), dm2 = std::string();  // GBK
    std::optional<std::string> rq1 = std::string(), rq2 = std::string();  // months, six digits
    long times = 0;
    long kg = 0;
    long qx = 0;
};

}  // namespace acp
