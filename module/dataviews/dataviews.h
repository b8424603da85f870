#pragma once
// The module's data-view definitions, registered in the catalog by name.
#include <string>

#include "host/runtime/dataview/catalog.h"

namespace acp {

// Each returns "" or the first registration error.
std::string addPayablesViews(Catalog& catalog);  // d_acp401_*
std::string addLedgerViews(Catalog& catalog);    // d_acp402_*
std::string addBalanceViews(Catalog& catalog);   // d_acp403_*, d_acr400_02_02
std::string addAgingViews(Catalog& catalog);     // d_acp404_*
std::string addModuleViews(Catalog& catalog);    // all of the above

// The hidden field of the ledger and the balance list that is 1 on the rows of a unit with a debit
// or credit in the period, else 0: what the strip's check box filters on.
inline constexpr const char* kUnitMovedField = "lyfse";

}  // namespace acp
