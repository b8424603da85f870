#include "module/supplier_ledger/w_acp402_02.h"

#include <any>
#include <charconv>

#include "host/runtime/calendar.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/frame/unit_criteria.h"

namespace acp {

w_acp402_02::w_acp402_02(Session& session)
    : DetailWindow(session, "w_acp402_02"),
      dw_toolbar(*this, "dw_toolbar"),
      dw_1(*this, "dw_1", "d_acp402_05") {
    title = "月份结算"_gbk;
    width = 3000;
    height = 1840;
    dw_toolbar.geometry = {0, 0, 3000, 100};
    dw_1.geometry = {10, 110, 2980, 1700};
}

void w_acp402_02::open() {
    DetailWindow::open();
    if (isClosed()) return;
    if (auto* record = std::any_cast<us_acr402_01>(&session().message.powerObjectParm)) is_1 = *record;
    const std::string supplier = is_1.dm1.value_or(std::string());
    const std::string month = is_1.rq1.value_or(std::string());
    int y = 0, m = 0;
    std::from_chars(month.data(), month.data() + std::min<std::size_t>(4, month.size()), y);
    if (month.size() == 6) std::from_chars(month.data() + 4, month.data() + 6, m);
    title = "月份结算"_gbk + " " + supplier + " " + monthForHeading(is_1.rq1);
    // The month's days: from its first up to the first of the next, which 9999/12 has not.
    dw_1.setTransObject(session().sqlca);
    dw_1.retrieve({supplier, dayStartBound(DateTime{y, m, 1}), dayAfterBound(lastDayOfMonth(y, m)), "2"});
    dw_1.setReadOnly(true);
}

}  // namespace acp
