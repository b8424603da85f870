/*
 * Registers the module's views group by group in list order and stops at the first group that
 * reports an error.
 */
#include "module/dataviews/dataviews.h"

namespace acp {

Utf8 addModuleViews(Catalog& catalog) {
    for (auto add : {addPayablesViews, addLedgerViews, addBalanceViews, addAgingViews, addConsistencyViews,
                     addReconciliationViews, addStatementViews}) {
        if (Utf8 error = add(catalog); !error.empty()) return error;
    }
    return {};
}

}  // namespace acp
