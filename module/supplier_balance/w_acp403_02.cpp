/*
 * Shows the detail lines for the unit and months received through the session's message. Opening
 * retrieves the rows first and then runs applyRunningBalance, which copies them into DetailLine
 * records, lets walkRunningBalance compute the balances and writes the results back.
 */
#include "module/supplier_balance/w_acp403_02.h"

#include <any>
#include <vector>

#include "host/runtime/session.h"
#include "module/frame/unit_criteria.h"
#include "module/supplier_balance/running_balance.h"

namespace acp {

w_acp403_02::w_acp403_02(Session& session)
    : DetailWindow(session, "w_acp403_02"),
      dw_toolbar(*this, "dw_toolbar"),
      dw_2(*this, "dw_2", "d_acr404_01") {
    title = "供应商明细"_gbk;
    width = 3000;
    height = 1840;
    dw_toolbar.geometry = {0, 0, 3000, 100};
    dw_2.geometry = {10, 110, 2980, 1700};
    // The host control's row selection does not happen in this window.
    dw_2.on(
        "clicked", [](EventArgs&) {}, true);
}

void w_acp403_02::open() {
    DetailWindow::open();
    // The ancestor's open can leave the window closed; nothing is retrieved then.
    if (isClosed()) return;
    // The pointer form of any_cast gives null for another type instead of throwing, so is_1 then
    // keeps its initial values.
    if (auto* record = std::any_cast<us_acr402_01>(&session().message.powerObjectParm)) is_1 = *record;
    dw_2.setTransObject(session().sqlca);
    dw_2.retrieve(
        {textArg(is_1.dx), textArg(is_1.dm1), textArg(is_1.dm2), textArg(is_1.rq1), textArg(is_1.rq2), "2"});
    dw_2.setReadOnly(true);
    applyRunningBalance(dw_2);
}

// The window keeps its layout when resized: the ancestor's handling does not run.
void w_acp403_02::resize(int, int) {}

void applyRunningBalance(DataView& view) {
    const long n = view.rowCount();
    if (n <= 1) return;
    std::vector<DetailLine> lines(static_cast<std::size_t>(n));
    for (long row = 1; row <= n; ++row) {
        DetailLine& line = lines[static_cast<std::size_t>(row - 1)];
        line.kind = lineKind(view.getItemString(row, "csx"));
        line.nqmye = view.getItemDecimal(row, "nqmye");
        line.njfje = view.getItemDecimal(row, "njfje");
        line.ndfje = view.getItemDecimal(row, "ndfje");
    }
    walkRunningBalance(lines);
    for (long row = 1; row <= n; ++row) {
        const DetailLine& line = lines[static_cast<std::size_t>(row - 1)];
        // Opening lines and rows outside a block keep their retrieved balance. A computed null is
        // written too, replacing the retrieved figure.
        if (line.computed) view.setItem(row, "nqmye", line.nqmye ? Value(*line.nqmye) : Value());
    }
}

}  // namespace acp
