#pragma once
// The criteria of the consistency report: a supplier-code range and a period of days, either end
// open when it is kNoDate.
#include <optional>
#include <string>

#include "host/runtime/datetime.h"

namespace acp {

struct us_acp405_01 {
    std::optional<std::string> dm1 = std::string(), dm2 = std::string();  // GBK
    DateTime rq1 = kNoDate;                                               // first day
    DateTime rq2 = kNoDate;                                               // last day, included
    long times = 0;
    long kg = 0;
    long qx = 0;
};

}  // namespace acp
