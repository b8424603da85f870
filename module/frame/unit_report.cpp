#include "module/frame/unit_report.h"

#include "host/runtime/convert.h"
#include "host/runtime/dataview/quoted_text.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/functions.h"
#include "module/frame/unit_criteria.h"

namespace acp {

namespace {

bool blank(const std::optional<std::string>& text) {
    return !text || trim(*text).empty();
}

}  // namespace

UnitRangeReport::UnitRangeReport(Session& session, std::string className, std::string dialogClass,
                                 std::string reportView, std::string printView)
    : ResultWindow(session, std::move(className)),
      dw_toolbar(*this, "dw_toolbar"),
      gb_1(*this, "gb_1"),
      dw_2(*this, "dw_2", "d_acp402_02_01"),
      dw_1(*this, "dw_1", std::move(reportView)),
      dw_3(*this, "dw_3", std::move(printView)),
      dialogClass_(std::move(dialogClass)) {
    dw_3.setVisible(false);
    dw_toolbar.geometry = {0, 0, 3600, 100};
    gb_1.geometry = {10, 100, 3580, 130};
    dw_2.geometry = {30, 130, 3540, 90};
    dw_1.geometry = {10, 240, 3580, 1900};

    dw_1.on(
        "clicked",
        [this](EventArgs& e) {
            if (dw_1.getItemStatus(dw_1.getRow(), "", Buffer::Primary) == ItemStatus::NotModified)
                f_selectrow(dw_1, e.row);
        },
        true);
    dw_2.on(
        "itemchanged",
        [this](EventArgs& e) {
            // By class the code "" is a unit too: the unclassified suppliers'.
            if (e.column == "ckhmc" && (!trim(e.data).empty() || is_1.dx == supplierClassKind()))
                narrowTo(e.data);
            if (e.column == "bs") hideIdleUnits(!decimalFromText(e.data).isZero());
        },
        true);
}

bool UnitRangeReport::ue_before_open() {
    const bool handed = takeHandedCriteria(session(), is_1);
    if (!ResultWindow::ue_before_open()) return false;
    if (!accountingPeriodIsSet(session(), "yyyy/mm")) return false;

    inv_resize.of_register(dw_2, 0, 0, 100, 0);
    inv_resize.of_register(dw_1, 0, 0, 100, 100);
    inv_resize.of_register(gb_1, 0, 0, 100, 0);
    inv_resize.of_register(dw_toolbar, 0, 0, 100, 0);

    if (handed) {
        // The months as the dialog shows them, "202602" as 2026/02.
        auto shown = [](const std::optional<std::string>& month) {
            const std::string m = trim(month.value_or(std::string()));
            return m.size() == 6 ? m.substr(0, 4) + "/" + m.substr(4) : m;
        };
        const std::string from = shown(is_1.rq1), to = shown(is_1.rq2);
        title = drillTitle(inquiry_, is_1.dm1.value_or(std::string()), from == to ? from : from + "-" + to);
    }
    const bool confirmed = handed || askCriteria(session(), dialogClass_, is_1);
    dw_1.setReadOnly(true);
    if (!confirmed) {
        closeWindow();
        return false;
    }

    setUpStrip(true);
    wf_retrieve();
    if (dw_1.shareData(dw_3) != 1) {
        session().messageBox(session().gs_tsxx, "数据窗口共享失败！"_gbk_text);
        closeWindow();
        return false;
    }

    is_menu = "m_sys_20";
    is_menutext[1] = "查询范围"_gbk;
    wf_menu_init();
    return true;
}

void UnitRangeReport::setUpStrip(bool opening) {
    const std::string kind = is_1.dx.value_or(std::string());
    const bool bySupplier = kind == supplierKind();
    if (!bySupplier && kind != supplierClassKind()) return;

    dw_2.setDataObject(bySupplier ? "d_acp402_02_01" : "d_acp402_02_02");
    if (ib_hide_idle_) hideIdleUnits(false);  // the new strip's box is clear
    if (opening) dw_2.setObjectText("ckhmc_t", bySupplier ? "供应商名称"_gbk : "供应商分类说明"_gbk);
    dw_2.insertRow(0);
    DataView* list = dw_2.getChild("ckhmc");
    if (!list) return;
    list->setTransObject(session().sqlca);
    if (opening && !bySupplier) {
        if (blank(is_1.dm1)) is_1.dm1 = classLowerBound();
        if (blank(is_1.dm2)) is_1.dm2 = classUpperBound();
    }
    list->retrieve({textArg(is_1.dm1), textArg(is_1.dm2)});
    if (bySupplier) return;
    for (long row = 1; row <= list->rowCount(); ++row)
        if (trim(list->getItemString(row, "cgyslx").value_or("x")).empty())
            list->setItem(row, "cgyslxsm", Value(unclassifiedName()));
}

void UnitRangeReport::wf_retrieve() {
    dw_1.setTransObject(session().sqlca);
    retrieveReport(textArg(is_1.dm1), textArg(is_1.dm2));
}

void UnitRangeReport::narrowTo(const std::string& code) {
    // One code serves as both bounds, so "0101" asks for 0101 to 0101. is_1 keeps the whole range
    // for the next wf_retrieve.
    is_khdm = code;
    retrieveReport(is_khdm, is_khdm);
}

void UnitRangeReport::retrieveReport(Value lower, Value upper) {
    // The movement field looks at a unit's other rows, which a filter applied while rows arrive
    // cannot see: the rows come in whole and the filter is applied to them afterwards.
    if (ib_hide_idle_) dw_1.setFilter("");
    dw_1.retrieve(reportArgs(std::move(lower), std::move(upper)));
    // Replaces whatever filter the query command had set with the idle-unit filter alone.
    if (ib_hide_idle_) hideIdleUnits(true);
}

void UnitRangeReport::hideIdleUnits(bool hide) {
    ib_hide_idle_ = hide;
    // From every row, so the movement field sees each unit whole; the check box and a filter of
    // the query command share the list's one filter, and the later one holds.
    dw_1.setFilter("");
    if (hide) dw_1.setFilter(hideFilter());
}

long UnitRangeReport::ue_cus(int ai_select) {
    ResultWindow::ue_cus(ai_select);
    if (ai_select != 1) return 1;
    askCriteriaAgain(session(), dialogClass_, is_1);
    // Strip and report are rebuilt from is_1 whatever the dialog answered. For a known kind this
    // also clears the idle filter and ends a narrowing to one unit.
    setUpStrip(false);
    wf_retrieve();
    return 1;
}

std::string UnitRangeReport::monthsModify() const {
    // Months 202401 and 202403 give rq1.text = "2024.01"  rq2.text = "2024.03"; the spaces
    // separate the two assignments.
    return "rq1.text = " + quotedModifyText(monthForHeading(is_1.rq1)) +
           "  rq2.text = " + quotedModifyText(monthForHeading(is_1.rq2));
}

void UnitRangeReport::printAfterOptions(DataView& printed) {
    if (!askPrintOptions(dw_3)) return;
    printed.modify("datawindow.zoom='100'");
    printed.print(true);
}

void UnitRangeReport::ue_lock() {
    // Set before the base call, so that it is in place when that runs.
    idw_lock = &dw_1;
    ResultWindow::ue_lock();
}

void UnitRangeReport::ue_query() {
    us_sys_query ist_query;
    ist_query.qs_dw = {&dw_1};
    // The check box's filter is the list's filter: the user sees it and may keep, extend or drop it.
    ist_query.qs_filter = {ib_hide_idle_ ? hideFilter() : std::string()};
    wf_query(ist_query.qs_dw, ist_query.qs_filter);
    if (ib_hide_idle_ && !dw_1.isFiltered()) {
        // Dropped there: the box shows what the list does.
        ib_hide_idle_ = false;
        // The strip has no row when its kind was unknown, hence the check.
        if (dw_2.rowCount() >= 1) dw_2.setItem(1, "bs", Value(0));
    }
}

// Shared by hideIdleUnits and ue_query, so both use the same condition: rows whose field is 1
// stay.
std::string UnitRangeReport::hideFilter() {
    return std::string(kUnitMovedField) + " = 1";
}

}  // namespace acp
