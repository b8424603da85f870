/*
 * Runs the aged payables report: asks for the criteria, retrieves the balances by band and opens
 * the documents behind a chosen amount. Opening closes the window again when the dialog is
 * cancelled; later, ue_cus(1) asks anew and retrieves, while ue_cus(2) and a double click lead to
 * openBand(). Each retrieval first binds dw_1 to the view that fits is_1, then sets the headings
 * and passes the two codes followed by the six band dates, in that order.
 */
#include "module/aging/w_acp404.h"

#include "host/runtime/convert.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/frame/unit_criteria.h"

namespace acp {
namespace {

// The band of a report column: nye1 .. nye6 their band, nye the whole balance (0); -1 otherwise.
int bandOfColumn(const std::string& column) {
    if (column == "nye") return 0;
    // The length test keeps out longer names such as nye1_t, the heading labels.
    if (column.size() == 4 && column.starts_with("nye") && column[3] >= '1' && column[3] <= '0' + kAgeBands)
        return column[3] - '0';
    return -1;
}

}  // namespace

w_acp404::w_acp404(Session& session)
    : SharedReport(session, "w_acp404", "d_acp404_01", "d_acp404_01_print", "应付账款账龄分析表"_gbk) {
    dw_1.on("doubleclicked", [this](EventArgs& e) {
        if (e.row >= 1) openBand(dw_1.getColumnName());
    });
}

bool w_acp404::ue_before_open() {
    if (!SharedReport::ue_before_open()) return false;
    if (!askCriteria(session(), "w_acp404_01", is_1)) {
        closeWindow();
        return false;
    }
    wf_retrieve();
    // wf_retrieve() returns nothing, so shared_ is what tells whether the view could be bound.
    if (!shared_) {
        closeWindow();
        return false;
    }
    is_menutext[2] = "账龄单据"_gbk;
    return true;
}

bool w_acp404::bindReport() {
    // Every view has one column layout, so the print layout can show any. Every supplier: the view
    // that reads all settlements in document order; a narrowed range: the one that reads its own.
    const bool everySupplier = trim(is_1.dm1.value_or("")).empty() && is_1.dm2 == supplierUpperBound();
    const char* view = is_1.dx == supplierClassKind() ? "d_acp404_02"
                       : everySupplier                ? "d_acp404_01"
                                                      : "d_acp404_04";
    // A view already shown and shared is kept; after a change of view the sharing with dw_3 is set
    // up again.
    if (shared_ && dw_1.dataObject() == view) return true;
    dw_1.setDataObject(view);
    dw_1.setReadOnly(true);
    shared_ = dw_1.shareData(dw_3) == 1;
    if (!shared_) session().messageBox(session().gs_tsxx, "数据窗口共享失败！"_gbk_text);
    return shared_;
}

void w_acp404::wf_retrieve() {
    if (!bindReport()) return;
    showHeadings();
    std::vector<Value> args = {textArg(is_1.dm1), textArg(is_1.dm2)};
    for (Value& d : bandStarts(is_1.rq, is_1.ts)) args.push_back(std::move(d));
    dw_1.setTransObject(session().sqlca);
    dw_1.retrieve(args);
    if (is_1.dx != supplierClassKind()) return;
    for (long row = 1; row <= dw_1.rowCount(); ++row) {
        // Only an empty code gets the name for unclassified suppliers; a null one is read as "x"
        // and its row stays as retrieved.
        if (dw_1.getItemString(row, "cdwdm").value_or("x").empty())
            dw_1.setItem(row, "cdwmc", unclassifiedName());
    }
}

void w_acp404::showHeadings() {
    for (int band = 1; band <= kAgeBands; ++band) {
        const std::string label = "nye" + std::to_string(band) + "_t";
        dw_1.setObjectText(label, bandHeading(is_1.ts, band));
        dw_3.setObjectText(label, bandHeading(is_1.ts, band));
    }
    dw_3.setObjectText("rq", toText(Value(is_1.rq.date()), "yyyy/mm/dd"));
}

long w_acp404::ue_cus(int ai_select) {
    ResultWindow::ue_cus(ai_select);
    if (ai_select == 1) {
        // A cancelled dialog hands the criteria back unchanged: the report is retrieved again.
        askCriteriaAgain(session(), "w_acp404_01", is_1);
        wf_retrieve();
    } else if (ai_select == 2) {
        openBand(dw_1.getColumnName());
    }
    return 1;
}

void w_acp404::openBand(const std::string& column) {
    const long row = dw_1.getRow();
    if (row < 1 || row > dw_1.rowCount()) return;
    const int band = bandOfColumn(column);
    // 0 is a valid choice, the whole balance; only -1, a column without an amount of this report,
    // is turned down.
    if (band < 0) {
        msg(session().gs_tsxx, "请选择余额或一个账龄区间的金额！"_gbk_text);
        return;
    }
    AgingBand record{is_1, dw_1.getItemString(row, "cdwdm").value_or(std::string()), band};
    session().openWithParm("w_acp404_02", std::move(record));
}

}  // namespace acp
