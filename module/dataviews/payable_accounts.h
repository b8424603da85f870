#pragma once
// The payable (control) accounts of the chart, as the views that check a document's account or
// sum the general ledger's control accounts take them.
#include <string>

namespace acp {

// The prefix of the payable accounts: what a control-account box holds until a user changes it.
inline const std::string kPayableAccounts = "2121";

// The accounts beginning with `prefix` as a LIKE pattern with '\' escaping: the prefix with the
// pattern's own characters escaped, then '%'.
std::string accountsPattern(const std::string& prefix);

}  // namespace acp
