/*
 * Shows supplier statements above the aged balances of the same suppliers and makes confirmation
 * letters from both. wf_retrieve loads the statements, then the aging as of the closing month's
 * end, and compares the closing balances of the two. The letters rely on that state: letterBatch
 * refuses incomplete lists, cuts dw_1 into letters_ and returns callbacks that fill the hidden
 * dw_4 on demand. Repeating the query therefore has to refresh both lists together.
 */
#include "module/statements/w_acp407.h"

#include <string>
#include <vector>

#include "host/runtime/calendar.h"
#include "host/runtime/convert.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/aging/aging.h"
#include "module/frame/unit_criteria.h"

namespace acp {

// The month must have six digits: "202602" splits into 2026 and 2 and gives 28 February 2026.
// std::stoi throws if either part holds no digits.
DateTime lastDayOfStatementMonth(const std::string& month) {
    return lastDayOfMonth(std::stoi(month.substr(0, 4)), std::stoi(month.substr(4, 2)));
}

w_acp407::w_acp407(Session& session)
    : SharedReport(session, "w_acp407", "d_acp407_01", "d_acp407_01_print", "供应商对账单"_gbk),
      dw_2(*this, "dw_2", "d_acp404_04"),
      dw_4(*this, "dw_4", "d_acp407_02") {
    // Holds the letter being printed and is never looked at on screen.
    dw_4.setVisible(false);
    dw_1.geometry = {10, 110, 3580, 1480};
    dw_2.geometry = {10, 1610, 3580, 530};
    dw_1.on("doubleclicked", [this](EventArgs& e) { openLine(e.row); });
}

bool w_acp407::ue_before_open() {
    if (!SharedReport::ue_before_open()) return false;
    inv_resize.of_register(dw_2, 0, 100, 100, 0);
    if (!shareConfirmedReport(askCriteria(session(), "w_acp407_01", is_1))) return false;
    dw_2.setReadOnly(true);
    wf_retrieve();
    // These two texts belong to the choices 2 and 3 of ue_cus.
    is_menutext[2] = "单据"_gbk;
    is_menutext[3] = "询证函"_gbk;
    return true;
}

void w_acp407::wf_retrieve() {
    showPrintHeading();
    dw_1.setTransObject(session().sqlca);
    const long rows = dw_1.retrieve({Value(supplierKind()), textArg(is_1.dm1), textArg(is_1.dm2),
                                     textArg(is_1.rq1), textArg(is_1.rq2), "2"});
    if (rows < 0 || dw_1.isPartial()) {
        // No aged balances beside statements that are not whole (binding the view drops its rows).
        dw_2.setDataObject(dw_2.dataObject());
        return;
    }
    retrieveAging();
    checkClosingBalances();
}

void w_acp407::retrieveAging() {
    // The full range means an empty lower code and the open upper bound; it uses another layout
    // than a partial range, with the same arguments.
    const bool everySupplier = trim(is_1.dm1.value_or("")).empty() && is_1.dm2 == supplierUpperBound();
    dw_2.setDataObject(everySupplier ? "d_acp404_01" : "d_acp404_04");
    dw_2.setReadOnly(true);
    std::vector<Value> args = {textArg(is_1.dm1), textArg(is_1.dm2)};
    // Aged at the last day of the statements' closing month, as balances of another day could not
    // be compared with the closing lines.
    for (Value& v : defaultBandArgs(lastDayOfStatementMonth(is_1.rq2.value_or(kLastMonth))))
        args.push_back(v);
    dw_2.setTransObject(session().sqlca);
    dw_2.retrieve(args);
}

// Walks both lists side by side: each closing line (csx "9") must meet the next aged row, with the
// same supplier and balance. Both lists must therefore be in the same supplier order. With three
// closing lines and three aged rows, aged ends at 4, which is 3 + 1; a fourth aged row would make
// it 4 against 5 and bring up the message.
void w_acp407::checkClosingBalances() {
    if (dw_2.isPartial() || dw_2.rowCount() < 0) return;
    long aged = 1;
    bool same = true;
    for (long row = 1; row <= dw_1.rowCount(); ++row) {
        if (dw_1.getItemString(row, "csx").value_or("") != "9") continue;
        // The row number is tested first, so no aged row past the end is read.
        const bool found =
            aged <= dw_2.rowCount() && dw_2.getItemString(aged, "cdwdm") == dw_1.getItemString(row, "cdm");
        same = same && found && dw_2.getItemDecimal(aged, "nye") == dw_1.getItemDecimal(row, "nqmye");
        ++aged;
    }
    if (!same || aged != dw_2.rowCount() + 1)
        msg(session().gs_tsxx, "对账单期末余额与账龄余额不符，请检查数据！"_gbk_text);
}

void w_acp407::showPrintHeading() {
    dw_3.setObjectText("t_period",
                       "对账期间："_gbk + monthForHeading(is_1.rq1) + " - " + monthForHeading(is_1.rq2));
}

long w_acp407::ue_cus(int ai_select) {
    ResultWindow::ue_cus(ai_select);
    if (ai_select == 1) {
        // A cancelled dialog hands the criteria back unchanged: the statements are retrieved again.
        askCriteriaAgain(session(), "w_acp407_01", is_1);
        wf_retrieve();
    } else if (ai_select == 2) {
        openLine(dw_1.getRow());
    } else if (ai_select == 3) {
        printLetters();
    }
    return 1;
}

void w_acp407::openLine(long row) {
    if (row < 1 || row > dw_1.rowCount()) return;
    const std::string kind = dw_1.getItemString(row, "csx").value_or("");
    // Only csx "1" and "2" are document lines; opening and closing lines have nothing to open.
    if (kind != "1" && kind != "2") {
        msg(session().gs_tsxx, "此行是余额，没有单据！"_gbk_text);
        return;
    }
    openDocumentDetail(session(), dw_1, row);
}

std::optional<PrintBatch> w_acp407::letterBatch() {
    // A letter asks the supplier to confirm a balance: never one from statements cut short.
    if (dw_1.isPartial() || dw_1.isFiltered() || dw_2.isPartial() || dw_2.rowCount() < 1) {
        msg(session().gs_tsxx, "对账单不完整（查询被取消或已筛选），请重新查询后再出询证函！"_gbk_text);
        return std::nullopt;
    }
    // Kept in a member because the batch's callbacks read it after this method has returned. The
    // batch is usable only while the window lives and letters_ is not rebuilt.
    letters_ = statementBlocks(dw_1);
    if (letters_.empty()) {
        msg(session().gs_tsxx, "没有可出询证函的供应商！"_gbk_text);
        return std::nullopt;
    }
    PrintBatch batch;
    batch.title = Utf8("询证函");
    batch.count = static_cast<long>(letters_.size());
    // Letters count from 0, unlike rows. Each call refills the same dw_4, so a letter must be
    // printed before the next one is asked for.
    batch.document = [this](long i) -> DataView& {
        const StatementBlock& block = letters_[static_cast<std::size_t>(i)];
        auto [first, last] = agedBands(block.code);
        fillLetter(dw_4, dw_1, block,
                   {session().gs_company, is_1.rq1.value_or(kFirstMonth), is_1.rq2.value_or(kLastMonth),
                    std::move(first), std::move(last)});
        return dw_4;
    };
    batch.fileStem = [this](long i) {
        const StatementBlock& block = letters_[static_cast<std::size_t>(i)];
        return letterFileStem(block.code, block.name);
    };
    return batch;
}

// Joins the supplier's six band balances, nye1 to nye6, each as heading and amount: bands 1 to 3
// go into the first text, 4 to 6 into the second. A supplier without an aged row gets two empty
// texts.
std::pair<std::string, std::string> w_acp407::agedBands(const std::string& code) {
    std::pair<std::string, std::string> bands;
    for (long row = 1; row <= dw_2.rowCount(); ++row) {
        if (dw_2.getItemString(row, "cdwdm") != code) continue;
        for (int band = 1; band <= 6; ++band) {
            std::string& half = band <= 3 ? bands.first : bands.second;
            // The separator goes between entries only, never before the first of a half.
            if (!half.empty()) half += "；"_gbk;
            half += defaultBandHeading(band) + " " +
                    toText(dw_2.getItem(row, "nye" + std::to_string(band)), "###,###,###,##0.00");
        }
    }
    return bands;
}

void w_acp407::printLetters() {
    std::optional<PrintBatch> batch = letterBatch();
    if (!batch) return;
    // A missing company name only brings a notice; the letters still go out, with a line to write
    // the name on.
    if (session().gs_company.empty())
        msg(session().gs_tsxx,
            "未设置本公司名称（环境变量 ACP_COMPANY_NAME），询证函上本公司名称处留空待填。"_gbk_text);
    if (!session().presenter().printBatch(*batch))
        msg(session().gs_tsxx, "询证函只能在桌面程序中导出为 PDF。"_gbk_text);
}

}  // namespace acp
