#pragma once
// What more than one view computes from a payable document and its settlements.
#include <string>

namespace acp {

// A settlement names its document by side and number alone, and numbers are not unique: it belongs
// to the document of its number with the lowest id (the first entered), so that it counts once. The
// condition that document d is that one.
std::string ownsItsSettlements();

// A payable document d's open amount: its amount (a credit), plus the credits and less the debits of
// its valid settlements (those it owns). An expression over acpb11c d, the same on every backend.
std::string openAmountOf();

}  // namespace acp
