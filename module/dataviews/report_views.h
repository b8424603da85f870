#pragma once
// A report retrieved by one SELECT (or procedure) and printed from the same rows: its screen view and its
// print layout over one column list, so the window can share the rows between them.
#include <string>
#include <vector>

#include "host/runtime/dataview/catalog.h"

namespace acp {

struct ReportViews {
    std::string name;    // the screen view's; the print layout's adds "_print"
    std::string select;  // the SELECT, or the procedure's name for a procedure's report

    std::vector<ArgDef> args;
    std::vector<ColumnDef> columns;
    // The detail items and the summary line, in the screen's or the paper's amount pattern.
    std::vector<DetailItem> (*detail)(const char* amountPattern);
    std::vector<BandObject> (*totals)(const char* amountPattern);
    // The printed heading: the title, and the items the period, the print date and the page
    // number stand under.
    std::string title, periodUnder, printedUnder, pageUnder;
    RetrievalKind retrievalKind = RetrievalKind::Select;
};

// Registers both views: the screen one with the record counter in its footer, the print one
// ruled, its widths from its content, under the report's heading.
Utf8 addReportViews(Catalog& catalog, const ReportViews& report);

}  // namespace acp
