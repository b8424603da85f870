#include "module/consistency/w_acp405.h"

#include "host/runtime/calendar.h"
#include "host/runtime/convert.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/dataviews/dataviews.h"
#include "module/dataviews/payable_accounts.h"
#include "module/frame/unit_criteria.h"

namespace acp {
namespace {

const ConsistencyRule* ruleOf(const std::string& code) {
    for (const ConsistencyRule& rule : kConsistencyRules)
        if (code == rule.code) return &rule;
    return nullptr;
}

// The start of the day after `last`; null (no upper end) for an open end or the calendar's last day.
Value dayAfter(const DateTime& last) {
    return last == kNoDate ? Value() : dayAfterBound(last);
}

// A period's end as its heading shows it.
std::string periodEnd(const DateTime& day) {
    return day == kNoDate ? "不限"_gbk : toText(Value(day.date()), "yyyy/mm/dd");
}

// The period checked, as the heading and the all-clear name it.
std::string periodText(const us_acp405_01& criteria) {
    if (criteria.rq1 == kNoDate && criteria.rq2 == kNoDate) return "全部日期"_gbk;
    return periodEnd(criteria.rq1) + " - " + periodEnd(criteria.rq2);
}

}  // namespace

w_acp405::w_acp405(Session& session)
    : SharedReport(session, "w_acp405", "d_acp405_01", "d_acp405_01_print", "应付数据核对表"_gbk) {
    dw_1.on("doubleclicked", [this](EventArgs& e) { openDocument(e.row); });
}

bool w_acp405::ue_before_open() {
    if (!SharedReport::ue_before_open()) return false;
    if (!shareConfirmedReport(askCriteria(session(), "w_acp405_01", is_1))) return false;
    wf_retrieve();
    is_menutext[2] = "单据"_gbk;
    return true;
}

void w_acp405::wf_retrieve() {
    showPrintHeading();
    dw_1.setTransObject(session().sqlca);
    const long rows = dw_1.retrieve({textArg(is_1.dm1), textArg(is_1.dm2), dayStartBound(is_1.rq1),
                                     dayAfter(is_1.rq2), Value(accountsPattern(kPayableAccounts))});
    for (long row = 1; row <= dw_1.rowCount(); ++row) {
        if (const ConsistencyRule* rule = ruleOf(dw_1.getItemString(row, "cgz").value_or("")))
            dw_1.setItem(row, "cgzmc", Value(gbk(rule->name)));
    }
    // Only a whole answer may say that nothing is wrong.
    if (rows == 0 && !dw_1.isPartial())
        msg(session().gs_tsxx, GbkText("核对完毕（"_gbk + periodText(is_1) + "），未发现不一致的数据。"_gbk));
}

void w_acp405::showPrintHeading() {
    dw_3.setObjectText("t_period", "核对期间："_gbk + periodText(is_1));
}

long w_acp405::ue_cus(int ai_select) {
    ResultWindow::ue_cus(ai_select);
    if (ai_select == 1) {
        // A cancelled dialog hands the criteria back unchanged: the report is retrieved again.
        askCriteriaAgain(session(), "w_acp405_01", is_1);
        wf_retrieve();
    } else if (ai_select == 2) {
        openDocument(dw_1.getRow());
    }
    return 1;
}

void w_acp405::openDocument(long row) {
    if (row < 1 || row > dw_1.rowCount()) return;
    const ConsistencyRule* rule = ruleOf(dw_1.getItemString(row, "cgz").value_or(""));
    if (!rule || !rule->isDocument) {
        msg(session().gs_tsxx, "此行不是应付单据，没有单据明细！"_gbk_text);
        return;
    }
    openDocumentDetail(session(), dw_1, row);
}

}  // namespace acp
