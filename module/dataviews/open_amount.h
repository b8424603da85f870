#pragma once
// What more than one view computes from a payable document and its settlements.
#include <string>

namespace acp {

// A payable document d's open amount: its amount (a credit), plus the credits and less the debits of
// its valid settlements. An expression over acpb11c d, the same on every backend.
std::string openAmountOf();

}  // namespace acp
