/*
 * Runs the supplier ledger report and leads from one of its month rows to that month's documents
 * or settlements. Commands 2 and 3 both go through currentMonth, which checks the row and yields
 * the supplier, year and month for the window to open. Preview and print share headPrintLayout,
 * which puts the months and the unit's name on dw_3 and can stop either when the name lookup
 * fails.
 */
#include "module/supplier_ledger/w_acp402.h"

#include <cstdio>

#include "host/runtime/calendar.h"
#include "host/runtime/dataview/quoted_text.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/functions.h"
#include "module/frame/unit_criteria.h"
#include "module/payables_inquiry/payables_inquiry.h"

namespace acp {

w_acp402::w_acp402(Session& session)
    : UnitRangeReport(session, "w_acp402", "w_acp402_01", "d_acp402_01", "d_acp402_01_print") {
    inquiry_ = "供应商总账"_gbk;
}

std::vector<Value> w_acp402::reportArgs(Value lower, Value upper) const {
    return {textArg(is_1.dx), std::move(lower), std::move(upper), textArg(is_1.rq1), textArg(is_1.rq2), "2"};
}

bool w_acp402::ue_before_open() {
    if (!UnitRangeReport::ue_before_open()) return false;
    is_menutext[2] = "月份单据"_gbk;
    is_menutext[3] = "月份结算"_gbk;
    return true;
}

long w_acp402::ue_cus(int ai_select) {
    UnitRangeReport::ue_cus(ai_select);
    // The grid shows the whole range again, so a preview must not name the unit picked before.
    if (ai_select == 1) is_khdm.clear();
    if (ai_select == 2) openMonthDocuments();
    if (ai_select == 3) openMonthSettlements();
    return 1;
}

// The guard for both drill-down commands. No current row ends quietly, while a ledger not queried
// by supplier, or a row that is no month, gets a message. `command` indexes is_menutext, so the
// message names the command chosen.
std::optional<w_acp402::LedgerMonth> w_acp402::currentMonth(int command) {
    const long row = dw_1.getRow();
    if (row < 1 || row > dw_1.rowCount()) return std::nullopt;
    if (is_1.dx.value_or(std::string()) != supplierKind()) {
        msg(session().gs_tsxx, GbkText("按供应商查询总账时才能查看"_gbk + is_menutext[command] + "！"_gbk));
        return std::nullopt;
    }
    const Value year = dw_1.getItem(row, "njzn");
    const Value month = dw_1.getItem(row, "njzy");
    // The null tests stand before asInteger, so a row without a year or month is refused before
    // its number is read.
    if (dw_1.getItemString(row, "csx") != std::optional<std::string>("1") || year.isNull() ||
        month.isNull() || month.asInteger() < 1 || month.asInteger() > 12) {
        msg(session().gs_tsxx, "请选择一个月份行！"_gbk_text);
        return std::nullopt;
    }
    return LedgerMonth{dw_1.getItemString(row, "cdwdm").value_or(std::string()),
                       static_cast<int>(year.asInteger()), static_cast<int>(month.asInteger())};
}

void w_acp402::openMonthDocuments() {
    const auto m = currentMonth(2);
    if (!m) return;
    session().openWithParm("w_acp401", supplierDocumentsCriteria(m->supplier, DateTime{m->year, m->month, 1},
                                                                 lastDayOfMonth(m->year, m->month)));
}

void w_acp402::openMonthSettlements() {
    const auto m = currentMonth(3);
    if (!m) return;
    us_acr402_01 record;
    record.dx = supplierKind();
    // Equal ends narrow both ranges to one supplier and one month.
    record.dm1 = record.dm2 = m->supplier;
    char digits[8];
    // Zero padding keeps the six-digit form: year 2026 and month 6 give "202606", which with its
    // terminator takes 7 of the 8 bytes.
    std::snprintf(digits, sizeof digits, "%04d%02d", m->year, m->month);
    record.rq1 = record.rq2 = std::string(digits);
    record.kg = record.qx = 1;
    session().openWithParm("w_acp402_02", record);
}

// Looks up is_khdm in the table that fits the kind of unit. A code that is not found gives an
// empty name and is no failure by itself; the result is false for an unknown kind, without a
// connection, or when f_sqlca returns 0.
bool w_acp402::unitName(std::string& name) {
    const std::string kind = is_1.dx.value_or(std::string());
    const char* sql = kind == supplierKind()        ? "select cgysmc from sysc12 where cgysdm = :code"
                      : kind == supplierClassKind() ? "select cgyslx from v_acr_gyslx where cgyslx = :code"
                                                    : nullptr;
    if (!sql || !session().sqlca) return false;
    auto found = session().sqlca->lookup(sql, {{"code", Value(is_khdm)}}, ValueType::Text);
    name = found && found->isText() ? found->text() : std::string();
    return f_sqlca(session(), "查找crmc01c参数信息失败！"_gbk_text) != 0;
}

// Fills the heading on dw_3 and returns the same settings in `modify` for the preview. With a unit
// picked but an unknown kind, just the months are set and `modify` stays empty.
bool w_acp402::headPrintLayout(std::string& modify) {
    dw_3.setObjectText("rq1", monthForHeading(is_1.rq1));
    dw_3.setObjectText("rq2", monthForHeading(is_1.rq2));
    modify.clear();
    const std::string kind = is_1.dx.value_or(std::string());
    const bool knownKind = kind == supplierKind() || kind == supplierClassKind();
    if (trim(is_khdm).empty() || knownKind) {
        std::string name;
        // A blank unit skips the lookup and leaves the name empty, which clears a name set on dw_3
        // earlier.
        if (!trim(is_khdm).empty() && !unitName(name)) return false;
        dw_3.setObjectText("ckhmc", name);
        modify = monthsModify() + "  ckhmc.text = " + quotedModifyText(name);
    }
    return true;
}

std::optional<us_preview_parameter> w_acp402::previewRecord() {
    us_preview_parameter parm;
    parm.dw_datawindow_name = &dw_3;
    // Without a complete heading there is no preview record.
    if (!headPrintLayout(parm.s_modify)) return std::nullopt;
    parm.s_datawindow_syntax = "";
    parm.s_string = "nop";
    return parm;
}

void w_acp402::ue_print() {
    // Printed without a preview, or after one of another range, the heading names this range.
    std::string modify;
    if (headPrintLayout(modify)) printAfterOptions(dw_3);
}

}  // namespace acp
