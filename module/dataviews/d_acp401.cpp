// Data views of the payable documents inquiry: the document list, the settlement voucher look-ups,
// the document detail and the four status selections.
#include <string>
#include <utility>
#include <vector>

#include "host/db/result_layouts.h"
#include "host/runtime/dataview/builders.h"
#include "module/dataviews/dataviews.h"
#include "module/dataviews/layout_parts.h"
#include "module/dataviews/open_amount.h"
#include "module/dataviews/view_patterns.h"

namespace acp {
namespace {

using namespace viewdef;

// The document list's result columns, in the order the procedure returns them.
std::vector<ColumnDef> documentColumns() {
    // Taken from the shared result layout rather than spelled out here, so the screen list and the
    // report cannot differ in their columns.
    return db::resultColumns(db::kAcr401Result);
}

// The columns of a document a reader sees, on screen and on paper.
std::vector<DetailItem> documentItems() {
    // The order here is the display order of both layouts, and each name has to be one of
    // documentColumns().
    return {item("单据号", "cdjh"),
            item("单据日期", "ddjrq", Align::Left, kDate),
            item("单位代码", "cdwdm"),
            item("供应商名称", "ckhmc"),
            item("科目代码", "ckmdm"),
            item("科目名称", "ckmmc"),
            item("金额", "nje", Align::Right, kScreenAmount),
            item("余额", "nye", Align::Right, kScreenAmount),
            item("摘要", "czymc"),
            item("制单人", "czdr"),
            item("凭证日期", "dpzrq", Align::Left, kDate),
            item("凭证组", "cpzzdm"),
            item("凭证号", "npzh")};
}

// The screen list, filled by a procedure call. Callers hand their values to retrieve() by
// position, so the order in which the arguments are pushed below is part of the contract: codes,
// amounts, dates and zdr, then the two flags.
ViewDef documentList() {
    ViewDef v;
    v.name = "d_acp401_01";
    v.retrievalKind = RetrievalKind::Procedure;
    v.retrieval = "pr_acr401_01";
    for (const char* a : {"as_khdm1", "as_khdm2", "as_djdm1", "as_djdm2"})
        v.args.push_back({a, ValueType::Text});
    for (const char* a : {"as_djje1", "as_djje2", "as_djye1", "as_djye2"})
        v.args.push_back({a, ValueType::Decimal});
    // The dates travel as text here, unlike those of the status selections, which are DateTime.
    for (const char* a : {"as_djrq1", "as_djrq2", "as_zdr"}) v.args.push_back({a, ValueType::Text});
    v.args.push_back({"as_yzd", ValueType::Long});
    v.args.push_back({"as_sfbs", ValueType::Text});
    v.columns = documentColumns();
    v.detail = documentItems();
    // Carried for code that reads the row but not displayed, and left out of the printed report.
    // Only the first pair names its type; the others take it from there.
    for (const auto& [label, name] :
         {std::pair{"对应单据类型", "cdydjlx"}, {"对应单据编号", "cdydjbh"}, {"操作员名称", "cczymc"}})
        v.detail.push_back(hiddenItem(label, name));
    v.footer = {compute("compute_1", "'记录数'+currentrow()+'/'+rowcount()")};
    // Both totals run over all retrieved rows, not just those of the visible page.
    v.summary = totals("compute_2", "sum(nje for all)", "compute_3", "sum(nye for all)");
    return v;
}

// The document list on paper, sharing the list's rows: a report with its title, the period asked
// for, page numbers and the print date over the columns a reader needs, each as wide as what it holds.
// The row counter of the screen stays off the pages.
ViewDef documentReport() {
    // No retrieval is set, because the rows come from the screen list.
    ViewDef v;
    v.name = "d_acp401_01_print";
    // Must stay the same list as in documentList(): shared rows are matched to columns by
    // position.
    v.columns = documentColumns();
    v.detail = documentItems();
    v.header = periodHeading("应付单据查询", "cdjh", "ckmmc", "npzh");
    v.summary = totals("compute_2", "sum(nje for all)", "compute_3", "sum(nye for all)");
    v.ruled = true;
    v.widthsFromContent = true;
    return v;
}

// Voucher ids of a document's settlement records, oldest settlement first: of the documents sharing
// its number (djh), the one of id :id has them where it owns them.
ViewDef settlementVouchers(std::string name, const std::string& source, std::string heading) {
    // Builds the same look-up over either source of settlements; `source` goes into the SQL text
    // as it stands, so it has to be a fixed table or view name. There is no DISTINCT: two
    // settlements carrying the same voucher give two rows, and settlements of the same day come in
    // no fixed order.
    ViewDef v;
    v.name = std::move(name);
    v.retrievalKind = RetrievalKind::Select;
    // The alias s is what settlesDocument() is told to use. Type and number alone could match
    // several documents, so its condition on :id picks the owner. A settlement whose npzid is 0
    // yields no row.
    v.retrieval =
        "SELECT s.npzid FROM " + source +
        " s WHERE s.csfbs = '2' AND s.czcbs = '0' AND s.npzid <> 0 AND s.cdjlb = :djlb AND s.cdjh = :djh "
        "AND " +
        settlesDocument("s", ":id") + " ORDER BY s.djzrq";
    v.args = {{"djlb", ValueType::Text}, {"djh", ValueType::Text}, {"id", ValueType::Long}};
    v.columns = {whole("npzid")};
    v.detail = {item(std::move(heading), "npzid")};
    return v;
}

// Selects by number alone, so documents sharing a number come as one row each and the totals add
// them together; id is retrieved to tell them apart but has no item in the detail.
ViewDef documentDetail() {
    ViewDef v;
    v.name = "d_acp401_02";
    v.retrievalKind = RetrievalKind::Select;
    v.retrieval =
        "SELECT id, cdjh, ddjrq, cdwdm, czymc, ckmdm, nje, nye, czdr, npzid, csfbs FROM acpb11c "
        "WHERE csfbs = '2' AND cdjh = :djh";
    v.args = {{"djh", ValueType::Text}};
    // Same order as the SELECT list above; a column added to one has to be added to the other at
    // the same place.
    v.columns = {whole("id"),       text("cdjh", 13),  date("ddjrq"),   text("cdwdm", 18),
                 text("czymc", 40), text("ckmdm", 15), money("nje"),    money("nye"),
                 text("czdr", 8),   whole("npzid"),    text("csfbs", 1)};
    v.detail = {item("单据号", "cdjh"),
                item("单据日期", "ddjrq", Align::Left, kDate),
                item("单位代码", "cdwdm"),
                item("科目代码", "ckmdm"),
                item("摘要名称", "czymc"),
                item("金额", "nje", Align::Right, kScreenAmount),
                item("余额", "nye", Align::Right, kScreenAmount),
                item("制单人", "czdr"),
                hiddenItem("凭证号", "npzid")};
    v.summary = totals("compute_1", "sum(  nje  for all )", "compute_2", "sum(  nye  for all )");
    return v;
}

// A status selection of payable documents; `status` narrows the common conditions.
ViewDef statusSelection(std::string name, const std::string& status, std::string cdwmcLabel,
                        std::string ckmmcLabel) {
    // `status` is appended after the last AND without brackets, so it may hold only conditions
    // joined by AND. A bare OR in it would let rows past the common conditions, since AND binds
    // tighter.
    ViewDef v;
    v.name = std::move(name);
    v.retrievalKind = RetrievalKind::Select;
    // The two space() columns are blank placeholders as wide as the text columns declared for them
    // (50 and 60), so the names can be filled in after the retrieval. The code, number, amount and
    // date ranges include both ends, and zdr is a LIKE pattern, where % accepts any non-null
    // value.
    v.retrieval =
        "SELECT id, cdjh, ddjrq, cdwdm, space(50) AS cdwmc, czymc, ckmdm, space(60) AS ckmmc, nje, nye, "
        "czdr, cshr, npzid, csfbs FROM acpb11c "
        "WHERE csfbs = '2' AND lqcbs = 0 AND czdr like :zdr "
        "AND cdwdm >= :dwdm1 AND cdwdm <= :dwdm2 "
        "AND cdjh >= :djbhbegin AND cdjh <= :djbhend "
        "AND nje >= :djjebegin AND nje <= :djjeend "
        "AND nye >= :djyebegin AND nye <= :djyeend "
        "AND ddjrq >= :djrqbegin AND ddjrq <= :djrqend AND " +
        status;
    // The names must match the placeholders in the SQL, and their order is the one in which
    // callers pass values.
    for (const char* a : {"zdr", "dwdm1", "dwdm2", "djbhbegin", "djbhend"})
        v.args.push_back({a, ValueType::Text});
    for (const char* a : {"djjebegin", "djjeend", "djyebegin", "djyeend"})
        v.args.push_back({a, ValueType::Decimal});
    for (const char* a : {"djrqbegin", "djrqend"}) v.args.push_back({a, ValueType::DateTime});
    v.columns = {whole("id"),       text("cdjh", 13),  date("ddjrq"),     text("cdwdm", 18),
                 text("cdwmc", 50), text("czymc", 40), text("ckmdm", 15), text("ckmmc", 60),
                 money("nje"),      money("nye"),      text("czdr", 8),   text("cshr", 8),
                 whole("npzid"),    text("csfbs", 1)};
    // The two name columns come last and take their headings from the caller; the other headings
    // are common to the four selections.
    v.detail = {item("id", "id"),
                item("单据号", "cdjh"),
                item("单据日期", "ddjrq", Align::Left, kDate),
                item("单位代码", "cdwdm"),
                item("摘要名称", "czymc"),
                item("科目代码", "ckmdm"),
                item("金额", "nje"),
                item("余额", "nye"),
                item("制单人", "czdr"),
                item("审核人", "cshr"),
                item("凭证ID", "npzid"),
                item("收付标识", "csfbs"),
                item(std::move(cdwmcLabel), "cdwmc"),
                item(std::move(ckmmcLabel), "ckmmc")};
    return v;
}

}  // namespace

// Builds the views and hands them to the catalog in turn; the result is empty on success,
// otherwise the catalog's error text.
Utf8 addPayablesViews(Catalog& catalog) {
    // With nje 100, an nye of 40 counts as partly paid and 0 as settled, while 100 is untouched
    // and falls in neither group.
    const std::string paid = "nye <> 0 AND nye <> nje";
    const std::string settled = "nye = 0";
    std::vector<ViewDef> views;
    views.push_back(documentList());
    views.push_back(documentReport());
    // The two look-ups differ in where they read settlements: the table acpb02 or the view
    // v_acpb02_all.
    views.push_back(settlementVouchers("d_acp401_01_02", "acpb02", "凭证ID"));
    views.push_back(settlementVouchers("d_acp401_01_03", "v_acpb02_all", "凭证id"));
    views.push_back(documentDetail());
    // Each of the two payment states is split by voucher, npzid 0 against npzid above 0, so no
    // document appears in two of the four selections.
    views.push_back(statusSelection("d_acp401_yfk", paid + " AND npzid = 0", "客户代码", "客户名称"));
    views.push_back(statusSelection("d_acp401_yfkyzd", paid + " AND npzid > 0", "客户代码", "Ckmmc"));
    views.push_back(statusSelection("d_acp401_yjq", settled + " AND npzid = 0", "客户名称", "Ckmmc"));
    views.push_back(statusSelection("d_acp401_yjqyzd", settled + " AND npzid > 0", "客户代码", "Ckmmc"));
    for (ViewDef& v : views) {
        // The first failure ends the loop; views added before it are not taken back out here.
        if (Utf8 error = catalog.add(std::move(v)); !error.empty()) return error;
    }
    return {};
}

}  // namespace acp
