// Data views of the supplier ledger: the ledger on screen, in print and a third layout, the one-row
// criteria strips and the supplier and class lists that feed their drop-downs.
#include <string>
#include <utility>
#include <vector>

#include "host/db/result_layouts.h"
#include "host/runtime/dataview/builders.h"
#include "module/dataviews/dataviews.h"
#include "module/dataviews/layout_parts.h"
#include "module/dataviews/open_amount.h"
#include "module/dataviews/supplier_class.h"
#include "module/dataviews/view_patterns.h"
#include "module/frame/unit_report.h"

namespace acp {
namespace {

using namespace viewdef;

constexpr const char* kNewMoney = "#,##0.00";
constexpr const char* kRate = "0.00%";

// Running sums within one unit's year (group 2), so the yearly rate restarts with each year.
constexpr const char* kCumulativeDebit = "cumulativeSum( njfje for group 2 )";
constexpr const char* kCumulativeCredit = "cumulativeSum( ndfje for group 2 )";
// Payments over amounts incurred, the rates of the ledger on screen and in print.
constexpr const char* kMonthlyRate = "njfje  /  ndfje";
constexpr const char* kYearlyRate = "if (csx = '1' ,if (ndfjehj = 0 ,0 ,njfjehj / ndfjehj),0)";
// Credit over debit, the rates of the third layout.
constexpr const char* kYearlyPaidRate = "if (csx = '1' ,if (njfjehj = 0 ,0 ,ndfjehj / njfjehj),0)";

// The summary line: 合计 over the debit and credit totals, the computes named as given.
std::vector<BandObject> debitCreditTotals(const char* debitName, const char* creditName,
                                          const char* pattern) {
    return {
        label("t_hj", "合计"),
        compute(debitName, "sum(  njfje  for all )", "njfje", Align::Right, pattern),
        compute(creditName, "sum(  ndfje  for all )", "ndfje", Align::Right, pattern),
    };
}

// Every ledger layout is a call of pr_acr402_01 with its six text arguments. Group 1 is a unit;
// group 2 breaks on the year text (position 2), so it is one unit's months of one year: every unit's
// rows begin with its opening row, whose year text is no year, and end with its year rows.
ViewDef ledgerView(std::string name, std::vector<ColumnDef> columns) {
    ViewDef v;
    v.name = std::move(name);
    v.retrievalKind = RetrievalKind::Procedure;
    v.retrieval = "pr_acr402_01";
    for (const char* a : {"as_dx1", "as_dm1", "as_dm2", "as_rq1", "as_rq2", "as_bs"})
        v.args.push_back({a, ValueType::Text});
    v.groups = {"cdwdm", columns[1].name};
    v.columns = std::move(columns);
    return v;
}

// The procedure's nine columns; the screen and print layouts name the year and month differently,
// and share rows by position.
std::vector<ColumnDef> nineColumns(const char* yearText, const char* year, const char* month) {
    return db::resultColumns(db::kAcr402Result, {{"njzn1", yearText}, {"njzn", year}, {"njzy", month}});
}

ViewDef d_acp402_01() {
    ViewDef v = ledgerView("d_acp402_01", nineColumns("njzn1", "njzn", "njzy"));
    v.sort = {{"cdwdm"}, {"csx"}, {"njzn"}, {"njzy"}};
    DetailItem month = item("会计月", "njzy");
    month.visible = "if (njzy = 0 ,0,1)";
    v.detail = {
        item("会计年", "njzn1"),
        month,
        item("单位代码", "cdwdm"),
        item("供应商名称", "cgysmc"),
        item("借方金额", "njfje", Align::Right, kScreenAmount),
        item("贷方金额", "ndfje", Align::Right, kScreenAmount),
        item("期末余额", "nqmye", Align::Right, kScreenAmount),
        computed("月回收率", "compute_2", kMonthlyRate, kRate),
        // Shown where its value means something: month rows with a non-zero rate, as in print.
        computed("年回收率", "compute_3", kYearlyRate, kRate, "if( compute_3= 0  or csx <> '1' ,0,1)"),
        hiddenComputed("月回收率", "njfjehj", kCumulativeDebit),
        hiddenComputed("", "ndfjehj", kCumulativeCredit),
        // Over the unit's whole group: a month row stands for documents or settlements in that
        // month, whatever they add up to, as the balance report counts them.
        hiddenComputed("", kUnitMovedField, "if (sum( if (csx = '1', 1, 0) for group 1 ) > 0, 1, 0)"),
    };
    v.footer = {compute("compute_1", "'记录数'+currentrow()+'/'+rowcount()")};
    v.summary = debitCreditTotals("compute_5", "compute_4", kScreenAmount);
    return v;
}

ViewDef d_acp402_01_print() {
    ViewDef v = ledgerView("d_acp402_01_print", nineColumns("nkjn1", "nkjn", "nkjy"));
    BandObject unitLabel = label("t_gysmc", "供应商名称：", "nkjn1", Align::Right, 1);
    unitLabel.hidden = true;
    BandObject unitName = textObject("ckhmc", "cgysmc", Align::Left, 1);
    unitName.hidden = true;
    v.header = {
        reportTitle("应付业务总账", 20),
        textObject("rq1", "njfje", Align::Right, 1),
        textObject("rq2", "ndfje", Align::Left, 1),
        unitLabel,
        unitName,
        label("t_page", "页号：", "compute_5", Align::Right, 1),
        compute("compute_1", "page()+'/'+pageCount()", "compute_6", Align::Left, {}, 1),
    };
    DetailItem month = item("月", "nkjy");
    month.visible = "if(nkjy = 0 ,0,1)";
    v.detail = {
        item("年", "nkjn1"),
        month,
        item("供应商名称", "cgysmc"),
        item("借方金额", "njfje", Align::Right, kPrintAmount),
        item("贷方金额", "ndfje", Align::Right, kPrintAmount),
        item("期末余额", "nqmye", Align::Right, kPrintAmount),
        // The screen's rates under the screen's labels, so paper and screen agree.
        computed("月回收率", "compute_5", kMonthlyRate, kRate),
        computed("年回收率", "compute_6", kYearlyRate, kRate, "if( compute_6= 0  or csx <> '1' ,0,1)"),
        hiddenComputed("", "njfjehj", kCumulativeDebit),
        hiddenComputed("", "ndfjehj", kCumulativeCredit),
    };
    // No total under the closing balance: a sum of balances means nothing.
    v.summary = debitCreditTotals("compute_2", "compute_3", kPrintAmount);
    v.ruled = true;
    return v;
}

ViewDef d_acp402_01_new() {
    ViewDef v = ledgerView("d_acp402_01_new", {
                                                  text("csx", 10),
                                                  text("nkjn1", 10),
                                                  whole("nkjn"),
                                                  whole("nkjy"),
                                                  text("cdwdm", 18),
                                                  money("njfje"),
                                                  money("ndfje"),
                                                  money("nqmye"),
                                              });
    DetailItem serial = item("序号", "csx");
    serial.hidden = true;
    v.detail = {
        item("会计年", "nkjn1"),
        item("会计月", "nkjy", Align::Right),
        item("单位代码", "cdwdm"),
        item("借方金额", "njfje", Align::Right),
        item("贷方金额", "ndfje", Align::Right),
        item("期末余额", "nqmye", Align::Right, kNewMoney),
        computed("月支付率", "compute_1", "ndfje    /  njfje", kRate),
        computed("年支付率", "compute_2", kYearlyPaidRate, kRate),
        serial,
        hiddenComputed("", "njfjehj", kCumulativeDebit),
        hiddenComputed("", "ndfjehj", kCumulativeCredit),
    };
    v.footer = {compute("compute_7", "'记录数'+currentrow()+'/'+rowcount()")};
    BandObject balanceTotal =
        compute("compute_6", "sum(  nqmye  for all )", "nqmye", Align::Right, kNewMoney);
    balanceTotal.hidden = true;
    v.summary = debitCreditTotals("compute_4", "compute_5", kNewMoney);
    v.summary.push_back(balanceTotal);
    return v;
}

// A one-row criteria strip: the drop-down ckhmc under its heading (ckhmc_t, retitled by the windows).
ViewDef strip(std::string name, std::string heading, DropDownDef list) {
    ViewDef v;
    v.name = std::move(name);
    v.columns = {text("ckhmc", 50), text("ckhdm", 20)};
    DetailItem pick = item(std::move(heading), "ckhmc");
    pick.edit = EditStyle::DropDown;
    pick.dropdown = std::move(list);
    v.detail = {pick};
    return v;
}

ViewDef d_acp402_02_01() {
    ViewDef v = strip("d_acp402_02_01", "供应商名称", {"d_acp402_03", "cgysmc", "cgysdm"});
    v.columns.push_back(number("bs"));
    DetailItem hide = item({}, "bs");
    hide.edit = EditStyle::CheckBox;
    hide.checkboxText = "隐藏没有发生额的单位";
    v.detail.push_back(hide);
    return v;
}

ViewDef d_acp402_02_02() {
    return strip("d_acp402_02_02", "客户名称", {"d_acp402_04", "cgyslxsm", "cgyslx"});
}

ViewDef list(std::string name, std::string select, std::vector<ColumnDef> columns,
             std::vector<DetailItem> detail) {
    ViewDef v;
    v.name = std::move(name);
    v.retrievalKind = RetrievalKind::Select;
    v.retrieval = std::move(select);
    v.args = {{"dm1", ValueType::Text}, {"dm2", ValueType::Text}};
    v.columns = std::move(columns);
    v.detail = std::move(detail);
    return v;
}

ViewDef d_acp402_03() {
    return list("d_acp402_03", "SELECT cgysdm, cgysmc FROM sysc12 WHERE cgysdm >= :dm1 AND cgysdm <= :dm2",
                {text("cgysdm", 6), text("cgysmc", 50)},
                {item("供应商代码", "cgysdm"), item("供应商名称", "cgysmc")});
}

ViewDef d_acp402_04() {
    // The classes of the range and, last, the unit of the suppliers without a known class (code '',
    // which the window names), as the views by class count them.
    return list("d_acp402_04",
                "SELECT cgyslxsm, cgyslx FROM v_acr_gyslx WHERE cgyslx >= :dm1 AND cgyslx <= :dm2 AND "
                "cgyslx <> '' UNION ALL SELECT '', '' WHERE '' >= :dm1 AND '' <= :dm2 AND " +
                    anyUnclassifiedSupplier(),
                {text("cgyslxsm", 4), text("cgyslx", 4)},
                {item("供应商类型", "cgyslx"), item("供应商类型说明", "cgyslxsm")});
}

// d_acp402_05: the valid settlements of one supplier's payable documents settled within a range of
// days (:as_rq2 the day after it, null for none), which make a ledger month's debit and their share
// of its credit. A settlement is the supplier's when the document that owns it is.
ViewDef d_acp402_05() {
    ViewDef v;
    v.name = "d_acp402_05";
    v.retrievalKind = RetrievalKind::Select;
    v.retrieval =
        "SELECT s.id, s.cdjh, s.djzrq, s.cdydjbh, s.czymc, s.njfje, s.ndfje FROM acpb02 s "
        "WHERE s.csfbs = :as_bs AND s.czcbs = '0' AND s.djzrq >= :as_rq1 "
        "AND (:as_rq2 IS NULL OR s.djzrq < :as_rq2) "
        "AND EXISTS (SELECT 1 FROM acpb11c d WHERE d.csfbs = s.csfbs AND d.cdjh = s.cdjh "
        "AND d.cdwdm = :as_dm AND " +
        ownsItsSettlements() + ") ORDER BY s.djzrq, s.id";
    v.args = {{"as_dm", ValueType::Text},
              {"as_rq1", ValueType::DateTime},
              {"as_rq2", ValueType::DateTime},
              {"as_bs", ValueType::Text}};
    v.columns = {whole("id"),       text("cdjh", 13), date("djzrq"), text("cdydjbh", 13),
                 text("czymc", 40), money("njfje"),   money("ndfje")};
    v.detail = {item("单据号", "cdjh"),
                item("结算日期", "djzrq", Align::Left, kDate),
                item("对应单据编号", "cdydjbh"),
                item("摘要", "czymc"),
                item("借方金额", "njfje", Align::Right, kScreenAmount),
                item("贷方金额", "ndfje", Align::Right, kScreenAmount)};
    v.footer = {compute("compute_1", "'记录数'+currentrow()+'/'+rowcount()")};
    v.summary = debitCreditTotals("compute_2", "compute_3", kScreenAmount);
    return v;
}

}  // namespace

Utf8 addLedgerViews(Catalog& catalog) {
    // The lists first: the strips name them as the source of their drop-downs.
    for (ViewDef (*make)() : {d_acp402_03, d_acp402_04, d_acp402_01, d_acp402_01_print, d_acp402_01_new,
                              d_acp402_02_01, d_acp402_02_02, d_acp402_05}) {
        if (Utf8 error = catalog.add(make()); !error.empty()) return error;
    }
    return {};
}

}  // namespace acp
