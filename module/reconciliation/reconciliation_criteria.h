#pragma once
// The criteria of the AP-to-GL reconciliation: the as-of date, the prefix of the control accounts
// in the general ledger, and a supplier-code range.
#include <optional>
#include <string>

#include "host/runtime/datetime.h"
#include "module/dataviews/payable_accounts.h"

namespace acp {

struct us_acp406_01 {
    std::optional<std::string> dm1 = std::string(), dm2 = std::string();  // GBK
    DateTime rq = kNoDate;                                                // as-of date, included
    std::string km = kPayableAccounts;                                    // account prefix (ASCII)
    long times = 0;
    long kg = 0;
    long qx = 0;
};

}  // namespace acp
