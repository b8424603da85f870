#include "app/host_setup.h"

#include <cstdlib>
#include <iostream>

#include "host/db/sqlite.h"
#include "host/db/tds.h"
#include "host/runtime/text.h"
#include "host/services/host_views.h"
#include "host/services/host_windows.h"
#include "module/aging/aging.h"
#include "module/consistency/consistency.h"
#include "module/dataviews/dataviews.h"
#include "module/payables_inquiry/payables_inquiry.h"
#include "module/reconciliation/reconciliation.h"
#include "module/statements/statements.h"
#include "module/supplier_balance/supplier_balance.h"
#include "module/supplier_ledger/supplier_ledger.h"

namespace acp {

Host::Host() = default;
Host::~Host() = default;

Utf8 Host::prepare(const std::string& dbPath) {
    for (auto add : {addModuleViews, addHostViews}) {
        if (Utf8 error = add(catalog_); !error.empty())
            return Utf8("cannot register the data views: ") + error;
    }
    GbkText error;
    db_ = isTdsUrl(dbPath) ? openTds(dbPath, error) : openSqliteReadOnly(dbPath, error);
    // The backend's text names the file and the reason.
    if (!db_) return error.empty() ? Utf8("cannot open the database " + dbPath) : utf8(error);
    // A login whose protection the environment waived says so at every start, on the console.
    if (TdsSettings settings; isTdsUrl(dbPath) && readTdsSettings(settings).empty())
        warning_ = tdsSettingsWarning(settings);
    if (!warning_.empty()) std::cerr << "acp: " << utf8(warning_) << '\n';
    return {};
}

Session& Host::start(Presenter& presenter) {
    session_ = std::make_unique<Session>(catalog_, presenter);
    session_->sqlca = db_.get();
    // Our company's name, what letters to suppliers are signed with: a site's setting, UTF-8.
    if (const char* company = std::getenv("ACP_COMPANY_NAME")) session_->gs_company = gbk(trim(company));
    registerHostWindows(*session_);
    registerPayablesWindows(*session_);
    registerLedgerWindows(*session_);
    registerBalanceWindows(*session_);
    registerAgingWindows(*session_);
    registerConsistencyWindows(*session_);
    registerReconciliationWindows(*session_);
    registerStatementWindows(*session_);
    return *session_;
}

}  // namespace acp
