/*
 * Lists the documents behind one cell of the aged payables. open() takes the AgingBand left in the
 * session's message, turns its code and band into two code ranges and a span of dates, and
 * retrieves dw_1 with them. Only after that can it work out the age of the rows, which needs their
 * dates.
 */
#include "module/aging/w_acp404_02.h"

#include <any>

#include "host/runtime/calendar.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/frame/unit_criteria.h"

namespace acp {

w_acp404_02::w_acp404_02(Session& session)
    : DetailWindow(session, "w_acp404_02"),
      dw_toolbar(*this, "dw_toolbar"),
      dw_1(*this, "dw_1", "d_acp404_03") {
    width = 3000;
    height = 1840;
    dw_toolbar.geometry = {0, 0, 3000, 100};
    dw_1.geometry = {10, 110, 2980, 1700};
    // As in the document list: a document's detail.
    dw_1.on("doubleclicked", [this](EventArgs& e) { openDocumentDetail(this->session(), dw_1, e.row); });
}

void w_acp404_02::open() {
    DetailWindow::open();
    if (isClosed()) return;
    // A parameter of another type gives null here, and is_1 then keeps the values it had.
    if (auto* record = std::any_cast<AgingBand>(&session().message.powerObjectParm)) is_1 = *record;
    const us_acp404_01& c = is_1.criteria;
    title = (is_1.band == 0 ? "余额"_gbk : bandHeading(c.ts, is_1.band)) + " " + is_1.code;

    // A supplier's documents whatever its class; a class's documents whatever the supplier.
    const bool byClass = c.dx == supplierClassKind();
    const std::string anyCode = "", anyCodeTo = supplierUpperBound();
    // One pair is narrowed to a single code, lower and upper alike, while the other spans its
    // whole range, so one query serves both kinds of unit.
    const std::string& dm1 = byClass ? anyCode : is_1.code;
    const std::string& dm2 = byClass ? anyCodeTo : is_1.code;
    const std::string& lx1 = byClass ? is_1.code : anyCode;
    const std::string& lx2 = byClass ? is_1.code : anyCodeTo;
    const auto starts = bandStarts(c.rq, c.ts);
    // The band's dates; the oldest band, and the whole balance, have no first date.
    const bool oneBand = is_1.band >= 1 && is_1.band <= kAgeBands;
    // Band 2 runs from starts[2] to starts[1]; the last band has a null first date and ends at
    // starts[kAgeBands - 1].
    const Value from =
        oneBand && is_1.band < kAgeBands ? starts[static_cast<std::size_t>(is_1.band)] : Value();
    const Value& to = oneBand ? starts[static_cast<std::size_t>(is_1.band - 1)] : starts[0];

    dw_1.setTransObject(session().sqlca);
    dw_1.retrieve({dm1, dm2, lx1, lx2, starts[0], from, to});
    dw_1.setReadOnly(true);
    for (long row = 1; row <= dw_1.rowCount(); ++row) {
        // The age counts up to the as-of date, not today.
        if (auto date = dw_1.getItemDateTime(row, "ddjrq"))
            dw_1.setItem(row, "nts", Value(static_cast<std::int64_t>(daysBetween(*date, c.rq))));
    }
}

}  // namespace acp
