#pragma once
// What more than one view computes from a payable document and its settlements.
#include <string>

#include "host/db/settlement_owner.h"

namespace acp {

// The conditions that document d owns the settlements of its number, and that a settlement belongs
// to the document of a given id.
using db::ownsItsSettlements;
using db::settlesDocument;

// A payable document d's open amount: its amount (a credit), plus the credits and less the debits of
// its valid settlements (those it owns). An expression over acpb11c d, the same on every backend.
std::string openAmountOf();

}  // namespace acp
