/*
 * Turns one report description into two catalog entries, a screen view that retrieves rows and a
 * print layout. Both call the same detail and totals builders, so they differ in amount pattern
 * and page dressing but not in content.
 */
#include "module/dataviews/report_views.h"

#include "host/runtime/dataview/builders.h"
#include "module/dataviews/layout_parts.h"
#include "module/dataviews/view_patterns.h"

namespace acp {

Utf8 addReportViews(Catalog& catalog, const ReportViews& report) {
    ViewDef screen;
    screen.name = report.name;
    screen.retrievalKind = report.retrievalKind;
    screen.retrieval = report.select;
    screen.args = report.args;
    screen.columns = report.columns;
    screen.detail = report.detail(kScreenAmount);
    screen.footer = {viewdef::compute("compute_1", "'记录数'+currentrow()+'/'+rowcount()")};
    screen.summary = report.totals(kScreenAmount);
    // An error ends here, so the print layout is never added without its screen view.
    if (Utf8 error = catalog.add(std::move(screen)); !error.empty()) return error;

    // No retrieval or arguments are set: the identical column list lets this layout take the
    // screen view's rows.
    ViewDef paper;
    paper.name = report.name + "_print";
    paper.columns = report.columns;
    paper.detail = report.detail(kPrintAmount);
    paper.header = periodHeading(report.title, report.periodUnder, report.printedUnder, report.pageUnder);
    paper.summary = report.totals(kPrintAmount);
    paper.ruled = true;
    paper.widthsFromContent = true;
    return catalog.add(std::move(paper));
}

}  // namespace acp
