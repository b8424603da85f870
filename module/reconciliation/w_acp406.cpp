/*
 * Retrieves the reconciliation rows for the confirmed criteria, names each row's kind and checks
 * that the listed items add up to the gap between subledger and ledger. Opening asks for the
 * criteria first and then runs wf_retrieve; the first menu entry asks again and repeats it. The
 * row's code in column cgz drives everything else: its label, its part in the check and what a
 * double-click or the second menu entry opens through openRow.
 */
#include "module/reconciliation/w_acp406.h"

#include <string>

#include "host/runtime/calendar.h"
#include "host/runtime/convert.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/records.h"
#include "module/dataviews/payable_accounts.h"
#include "module/frame/unit_criteria.h"

namespace acp {
namespace {

// A row's kind (column cgz): what it says, and what a double-click opens.
enum class Opens { Nothing, Document, Voucher };
// A new kind of row needs an entry here: without one it gets no label, and openRow treats it as a
// total.
struct ReconciliationRow {
    const char* code;
    const char* name;  // UTF-8
    Opens opens;
};
constexpr ReconciliationRow kRows[] = {
    {"0", "明细账余额", Opens::Nothing},          {"1", "总账控制科目余额", Opens::Nothing},
    {"2", "单据无凭证", Opens::Document},         {"3", "结算无凭证", Opens::Document},
    {"4", "总账有、明细账无", Opens::Voucher},    {"5", "凭证金额与单据不符", Opens::Voucher},
    {"6", "单据科目非控制科目", Opens::Document}, {"7", "供应商不存在", Opens::Nothing},
    {"9", "借方余额供应商", Opens::Nothing},
};

// Null for a code that is not in the table; callers must test for it.
const ReconciliationRow* rowKind(const std::string& code) {
    for (const ReconciliationRow& r : kRows)
        if (code == r.code) return &r;
    return nullptr;
}

}  // namespace

w_acp406::w_acp406(Session& session)
    : SharedReport(session, "w_acp406", "d_acp406_01", "d_acp406_01_print", "应付总分核对表"_gbk) {
    dw_1.on("doubleclicked", [this](EventArgs& e) { openRow(e.row); });
}

bool w_acp406::ue_before_open() {
    if (!SharedReport::ue_before_open()) return false;
    // A false result stops the opening before anything is retrieved.
    if (!shareConfirmedReport(askCriteria(session(), "w_acp406_01", is_1))) return false;
    wf_retrieve();
    // The text of the entry that ue_cus receives as 2.
    is_menutext[2] = "单据或凭证"_gbk;
    return true;
}

void w_acp406::wf_retrieve() {
    showPrintHeading();
    dw_1.setTransObject(session().sqlca);
    const long rows = dw_1.retrieve(
        {textArg(is_1.dm1), textArg(is_1.dm2), dayAfterBound(is_1.rq), Value(accountsPattern(is_1.km))});
    // A negative count means there is no answer to label or to check.
    if (rows < 0) return;
    Decimal difference, items;
    for (long row = 1; row <= dw_1.rowCount(); ++row) {
        const std::string code = dw_1.getItemString(row, "cgz").value_or("");
        if (const ReconciliationRow* kind = rowKind(code)) dw_1.setItem(row, "cgzmc", Value(gbk(kind->name)));
        const Decimal amount = dw_1.getItemDecimal(row, "nje").value_or(Decimal());
        // Row "0" counts up and row "1" counts down. With 1000 in the subledger and 950 in the
        // ledger the difference is 50, and the ncy shares of the rows, say 30 and 20, must come to
        // 50 too.
        if (code == "0") difference += amount;
        if (code == "1") difference -= amount;
        items += dw_1.getItemDecimal(row, "ncy").value_or(Decimal());
    }
    // The items are the difference by construction; a whole answer where they are not is a fault
    // the user must hear of rather than a report that does not add up.
    if (!dw_1.isPartial() && difference != items)
        msg(session().gs_tsxx, "调节项合计与明细账、总账的差额不符，请检查数据！"_gbk_text);
}

void w_acp406::showPrintHeading() {
    dw_3.setObjectText(
        "t_period", "截止日期："_gbk + toText(Value(is_1.rq), "yyyy/mm/dd") + "  控制科目："_gbk + is_1.km);
}

long w_acp406::ue_cus(int ai_select) {
    ResultWindow::ue_cus(ai_select);
    if (ai_select == 1) {
        // A cancelled dialog hands the criteria back unchanged: the report is retrieved again.
        askCriteriaAgain(session(), "w_acp406_01", is_1);
        wf_retrieve();
    } else if (ai_select == 2) {
        openRow(dw_1.getRow());
    }
    return 1;
}

void w_acp406::openRow(long row) {
    // Also catches the menu entry when no row is current.
    if (row < 1 || row > dw_1.rowCount()) return;
    const ReconciliationRow* kind = rowKind(dw_1.getItemString(row, "cgz").value_or(""));
    // Codes 0, 1, 7 and 9 end here, as does a code missing from kRows.
    if (!kind || kind->opens == Opens::Nothing) {
        msg(session().gs_tsxx, "此行是汇总数，没有单据或凭证明细！"_gbk_text);
        return;
    }
    if (kind->opens == Opens::Document) {
        openDocumentDetail(session(), dw_1, row);
        return;
    }
    // Only kinds 4 and 5 get this far. The voucher's id travels twice, as npzid and as an entry of
    // the id list.
    us_gld_read record;
    record.npzid = dw_1.getItem(row, "npzid").asInteger();
    record.id.push_back(record.npzid);
    session().openWithParm("w_acr_poppz", record);
}

}  // namespace acp
