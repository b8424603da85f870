/*
 * Builds the open amount as SQL text to be embedded in a larger statement.
 */
#include "module/dataviews/open_amount.h"

#include "host/runtime/transaction.h"

namespace acp {

std::string openAmountOf() {
    // sum() over no rows is NULL, so coalesce keeps an unsettled document at its full amount.
    return storedAmount("d.nje") + " + coalesce((SELECT sum(" + storedAmount("s.ndfje") + " - " +
           storedAmount("s.njfje") +
           ") FROM v_acpb02_all s "
           "WHERE s.csfbs = d.csfbs AND s.cdjh = d.cdjh AND s.czcbs = '0' AND " +
           ownsItsSettlements() + "), 0)";
}

}  // namespace acp
