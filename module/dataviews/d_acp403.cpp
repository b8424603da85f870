// The supplier balance report's views: the balance list on screen and in print (rows of
// pr_acr403_01), and the settlement records of one receivable document.
#include "host/db/result_layouts.h"
#include "host/runtime/dataview/builders.h"
#include "module/dataviews/dataviews.h"
#include "module/dataviews/layout_parts.h"
#include "module/dataviews/open_amount.h"
#include "module/dataviews/view_patterns.h"
#include "module/frame/unit_report.h"

namespace acp {

namespace {

using namespace viewdef;

// Both balance views take the procedure's seven columns in its order, so they can share rows.
std::vector<ColumnDef> balanceColumns() {
    // The layout comes from one shared constant, so a change to kAcr403Result reaches the screen
    // and print views together and their rows stay interchangeable.
    return db::resultColumns(db::kAcr403Result);
}

// The balance range travels as exact decimals: the bounds reach twelve integer digits and two places.
std::vector<ArgDef> balanceArgs() {
    return {
        {"as_dx1", ValueType::Text},    {"as_dm1", ValueType::Text}, {"as_dm2", ValueType::Text},
        {"as_rq1", ValueType::Text},    {"as_rq2", ValueType::Text}, {"as_ye1", ValueType::Decimal},
        {"as_ye2", ValueType::Decimal}, {"as_bs", ValueType::Text},
    };
}

// Code and name on the left, then the amounts in the pattern of the layout.
std::vector<DetailItem> balanceDetail(const char* amountPattern) {
    // Items find their data by column name, so their order here is free of the procedure's column
    // order. The count nfsbs gets no item, since only the screen view's hidden flag reads it.
    return {
        item("单位代码", "cdwdm"),
        item("单位名称", "cdwmc"),
        item("期初余额", "nqcye", Align::Right, amountPattern),
        item("借方金额", "njfje", Align::Right, amountPattern),
        item("贷方金额", "ndfje", Align::Right, amountPattern),
        item("期末余额", "nqmye", Align::Right, amountPattern),
    };
}

// Sets what both balance views must have in common: procedure, arguments and columns. The caller
// adds the bands and the amount pattern, so a change to the retrieval belongs here and a change to
// the look belongs in the caller.
ViewDef balanceView(std::string name) {
    ViewDef v;
    v.name = std::move(name);
    v.retrievalKind = RetrievalKind::Procedure;
    v.retrieval = "pr_acr403_01";
    v.args = balanceArgs();
    v.columns = balanceColumns();
    return v;
}

// The detail is assigned before the hidden flag is appended, because the assignment replaces the
// whole list. The flag is 1 for a unit with nfsbs of 3 and 0 for one with nfsbs of 0, even when
// the three amounts cancel out.
ViewDef d_acp403_01() {
    ViewDef v = balanceView("d_acp403_01");
    v.detail = balanceDetail(kScreenAmount);
    // Any document or settlement in the months is movement, as in the ledger, whatever it adds up to.
    v.detail.push_back(hiddenComputed("", kUnitMovedField, "if (nfsbs > 0, 1, 0)"));
    // On the third of 120 rows this reads 记录数3/120.
    v.footer = {compute("compute_5", "'记录数'+currentrow()+'/'+rowcount()")};
    v.summary = {
        label("t_hj", "合计"),
        compute("compute_4", "sum(  nqcye  for all )", "nqcye", Align::Right, kScreenAmount),
        compute("compute_1", "sum(  njfje  for all )", "njfje", Align::Right, kScreenAmount),
        compute("compute_2", "sum(  ndfje  for all )", "ndfje", Align::Right, kScreenAmount),
        compute("compute_3", "sum(  nqmye  for all )", "nqmye", Align::Right, kScreenAmount),
    };
    return v;
}

// The compute names do not mean the same as in the screen view: compute_1 is the page number here
// but the debit total there, and compute_4 is the credit total here but the opening balance there.
// Code that looks up a total by name must know which view it holds.
ViewDef d_acp403_01_print() {
    ViewDef v = balanceView("d_acp403_01_print");
    // rq1 and rq2 are given a name and a place but no wording, unlike the labels beside them.
    v.header = {
        reportTitle("应付业务余额表", 20),
        textObject("rq1", "cdwmc", Align::Right, 1),
        textObject("rq2", "nqcye", Align::Center, 1),
        label("t_page", "页号：", "ndfje", Align::Right, 1),
        compute("compute_1", "page()+'/'+pageCount()", "nqmye", Align::Left, {}, 1),
        label("t_gys", "供应商", "cdwdm", Align::Left, 2),
    };
    v.detail = balanceDetail(kPrintAmount);
    v.footer = {compute("compute_6", "'打印日期：'+string(today(),'yyyy/mm/dd hh:mm')")};
    // The sums run over all rows rather than one page, so they are the report's totals however
    // many pages it takes.
    v.summary = {
        label("t_hj", "合计"),
        compute("compute_2", "sum(  nqcye  for all )", "nqcye", Align::Right, kPrintAmount),
        compute("compute_3", "sum(  njfje  for all )", "njfje", Align::Right, kPrintAmount),
        compute("compute_4", "sum(  ndfje  for all )", "ndfje", Align::Right, kPrintAmount),
        compute("compute_5", "sum(  nqmye  for all )", "nqmye", Align::Right, kPrintAmount),
    };
    v.ruled = true;
    return v;
}

// Unlike the balance views this one runs its own SELECT, for a single document given by type,
// number and id. Only records with csfbs '1' and czcbs '0' are read, and settlesDocument narrows
// them further to the document's own.
ViewDef d_acr400_02_02() {
    ViewDef v;
    v.name = "d_acr400_02_02";
    v.retrievalKind = RetrievalKind::Select;
    // The alias passed to settlesDocument must stay the one the FROM clause gives v_acpb02_all,
    // and the :id passed to it is the third argument declared below.
    v.retrieval =
        "SELECT cdydjbh, cdydjlx, djzrq, czymc, "
        "CASE WHEN njfje <> 0 THEN ndfje ELSE njfje END AS njsje, njfje, ndfje, 0.00 AS nye "
        "FROM v_acpb02_all s "
        "WHERE s.csfbs = '1' AND s.czcbs = '0' AND s.cdjlb = :djlb AND s.cdjh = :djh AND " +
        settlesDocument("s", ":id") + " ORDER BY s.djzrq";
    v.args = {{"djlb", ValueType::Text}, {"djh", ValueType::Text}, {"id", ValueType::Long}};
    // These follow the SELECT list one for one, so a column added to or moved in the SQL must
    // change here too. The detail below may use another order because it goes by name.
    v.columns = {
        text("cdydjbh", 13), text("cdydjlx", 2), date("djzrq"),  text("czymc", 40),
        money("njsje"),      money("njfje"),     money("ndfje"), money("nye"),
    };
    constexpr const char* kAmount = "###,##0.00";  // a zero is 0.00, not .00
    v.detail = {
        item("截止跟踪日期", "djzrq", Align::Left, kDate),
        item("摘要名称", "czymc"),
        item("借方金额", "njfje", Align::Right, kAmount),
        item("贷方金额", "ndfje", Align::Right, kAmount),
        item("对应单据类型", "cdydjlx"),
        item("对应单据编号", "cdydjbh"),
        item("Njsje", "njsje", Align::Right, kAmount),
        item("Nye", "nye", Align::Right, kAmount),
    };
    v.footer = {compute("compute_5", "'共'+rowcount()+'行记录'")};
    // No pattern is passed for these totals, so kAmount governs the rows only.
    v.summary = {
        label("t_hj", "合计"),
        compute("compute_1", "sum(  njfje  for all )", "njfje", Align::Right),
        compute("compute_2", "sum(  ndfje  for all )", "ndfje", Align::Right),
        compute("compute_3", "sum(  njsje  for all )", "njsje", Align::Right),
        compute("compute_4", "sum(  nye  for all )", "nye", Align::Right),
    };
    return v;
}

}  // namespace

// Adds the views in list order and stops at the first one the catalog refuses, returning its
// error; views added before it are not taken out again. An empty result means all three were
// added.
Utf8 addBalanceViews(Catalog& catalog) {
    for (ViewDef (*make)() : {d_acp403_01, d_acp403_01_print, d_acr400_02_02}) {
        if (Utf8 error = catalog.add(make()); !error.empty()) return error;
    }
    return {};
}

}  // namespace acp
