#include "module/supplier_balance/w_acp403.h"

#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/frame/unit_criteria.h"

namespace acp {

namespace {

// A bound the criteria leave null or zero is no bound: however large a balance, the report shows it
// as the ledger and the aging do.
std::optional<Decimal> boundOrOpen(const std::optional<Decimal>& bound) {
    return bound && !bound->isZero() ? bound : std::nullopt;
}

Value argument(const std::optional<Decimal>& bound) {
    return bound ? Value(*bound) : Value();
}

}  // namespace

w_acp403::w_acp403(Session& session)
    : UnitRangeReport(session, "w_acp403", "w_acp403_01", "d_acp403_01", "d_acp403_01_print") {
    width = 3600;
    height = 2240;
    dw_1.on("doubleclicked", [this](EventArgs&) { drillDown(); });
}

bool w_acp403::ue_before_open() {
    if (!UnitRangeReport::ue_before_open()) return false;
    is_menutext[2] = "供应商总账"_gbk;
    return true;
}

long w_acp403::ue_cus(int ai_select) {
    UnitRangeReport::ue_cus(ai_select);
    if (ai_select == 2) openLedger();
    return 1;
}

void w_acp403::openLedger() {
    if (dw_1.rowCount() < 1) return;
    us_acr402_01 record;
    record.dx = is_1.dx;
    record.dm1 = dw_1.getItemString(dw_1.getRow(), "cdwdm");
    record.dm2 = record.dm1;
    record.rq1 = is_1.rq1;
    record.rq2 = is_1.rq2;
    record.kg = 1;
    record.qx = 1;
    session().openWithParm("w_acp402", record);
}

void w_acp403::wf_retrieve() {
    idec_ye1 = boundOrOpen(is_1.ye1);
    idec_ye2 = boundOrOpen(is_1.ye2);
    UnitRangeReport::wf_retrieve();
}

std::vector<Value> w_acp403::reportArgs(Value lower, Value upper) const {
    return {textArg(is_1.dx),  std::move(lower),   std::move(upper),   textArg(is_1.rq1),
            textArg(is_1.rq2), argument(idec_ye1), argument(idec_ye2), "2"};
}

void w_acp403::drillDown() {
    us_acr402_01 record;
    record.dx = is_1.dx;
    record.rq1 = is_1.rq1;
    record.rq2 = is_1.rq2;
    record.dm1 = dw_1.getItemString(dw_1.getRow(), "cdwdm");
    record.dm2 = record.dm1;
    session().openWithParm("w_acp403_02", record);
}

std::optional<us_preview_parameter> w_acp403::previewRecord() {
    us_preview_parameter parm;
    parm.dw_datawindow_name = &dw_3;
    parm.s_modify = monthsModify() + " ";
    parm.s_string = "nop";
    return parm;
}

void w_acp403::ue_print() {
    // The option window is shown the print layout, but the report itself is what prints.
    printAfterOptions(dw_1);
}

}  // namespace acp
