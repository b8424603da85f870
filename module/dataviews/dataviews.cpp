#include "module/dataviews/dataviews.h"

namespace acp {

std::string addModuleViews(Catalog& catalog) {
    for (auto add : {addPayablesViews, addLedgerViews, addBalanceViews, addAgingViews, addConsistencyViews}) {
        if (std::string error = add(catalog); !error.empty()) return error;
    }
    return {};
}

}  // namespace acp
