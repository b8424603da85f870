#pragma once
#include <string>

#include "host/runtime/datetime.h"
#include "host/services/records.h"

namespace acp {
class Session;
void registerPayablesWindows(Session& session);  // w_acp401, w_acp401_01, w_acp401_02

// Confirmed criteria of the document inquiry for every document of one supplier dated from `first`
// to `last`, the other ranges as the dialog leaves them when its boxes are empty.
us_acr401_01 supplierDocumentsCriteria(const std::string& supplier, DateTime first, DateTime last);
}  // namespace acp
