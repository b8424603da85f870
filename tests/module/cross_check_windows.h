#pragma once
// The windows as the cross-checks open them on a seed's books: each dialog answered with the seed's
// criteria (its months, its as-of date, its supplier range), the result window handed back.
#include <string>

#include "module/aging/w_acp404.h"
#include "module/consistency/w_acp405.h"
#include "module/frame/unit_criteria.h"
#include "module/payables_inquiry/w_acp401.h"
#include "module/reconciliation/w_acp406.h"
#include "module/statements/w_acp407.h"
#include "module/supplier_balance/w_acp403.h"
#include "module/supplier_ledger/w_acp402.h"
#include "tests/module/cross_check.h"

namespace acp::testing_module {

// Every supplier, and what the dialogs' empty class boxes stand for: every class, the unclassified
// one included.
reference::UnitRange everySupplier();
reference::UnitRange everyClass();
// The supplier range the seed's criteria type, as the model takes it.
reference::UnitRange supplierRange(const Criteria& c);
std::string firstDayOf(const std::string& month);  // "yyyymm" -> "yyyy-mm-01"

// The unit-range dialogs (ledger, balance report) over every unit of `kind` and the seed's months.
void rangeOf(Books& b, const char* dialog, const std::string& kind);

w_acp401& documentList(Books& b, const std::string& firstDay, const std::string& lastDay);
w_acp402& ledger(Books& b, const std::string& kind = supplierKind());
w_acp403& balanceReport(Books& b, const std::string& kind = supplierKind());
w_acp404& aging(Books& b, const std::string& kind = supplierKind());
w_acp405& consistency(Books& b, const std::string& firstDay, const std::string& lastDay);
w_acp406& reconciliation(Books& b, const std::string& asOf);
w_acp407& statements(Books& b);

}  // namespace acp::testing_module
