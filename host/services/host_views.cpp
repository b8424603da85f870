// d_acr404_01: the detail lines behind a row of the supplier balance report. Per code (a supplier,
// or a supplier class) a block: the opening row (csx "0", opening balance in nqmye), the movements
// in date order (csx "1" documents, "2" settlements) and a closing row (csx "9"); nqmye is the
// balance after each row. Rows stay in the procedure's order, which the running balance follows.
#include "host/services/host_views.h"
#include "host/db/result_layouts.h"
#include "host/runtime/dataview/builders.h"

#include <string>
#include <utility>

namespace acp {
namespace {

using namespace viewdef;

constexpr const char* kMoney = "###,###,###,##0.00";

ViewDef supplierDetail() {
    ViewDef v;
    v.name = "d_acr404_01";
    v.retrievalKind = RetrievalKind::Procedure;
    v.retrieval = "pr_acr404_01";
    for (const char* a : {"as_dx1", "as_dm1", "as_dm2", "as_rq1", "as_rq2", "as_bs"})
        v.args.push_back({a, ValueType::Text});
    v.columns = db::resultColumns(db::kAcr404Result);
    v.detail = {item("代码", "cdm"),
                item("名称", "cmc"),
                item("日期", "drq", Align::Left, "YYYY/MM/DD"),
                item("单位代码", "cdwdm"),
                item("单据号", "cdjh"),
                item("对应单据编号", "cdydjbh"),
                item("摘要", "czymc"),
                item("借方金额", "njfje", Align::Right, kMoney),
                item("贷方金额", "ndfje", Align::Right, kMoney),
                item("余额", "nqmye", Align::Right, kMoney)};
    DetailItem kind = item("序号", "csx");
    kind.hidden = true;
    DetailItem source = item("来源", "ljdbs");
    source.hidden = true;
    v.detail.push_back(kind);
    v.detail.push_back(source);
    v.footer = {compute("compute_1", "'记录数'+currentrow()+'/'+rowcount()")};
    v.summary = {label("t_total", "合计"),
                 compute("compute_2", "sum(njfje for all)", "njfje", Align::Right, kMoney),
                 compute("compute_3", "sum(ndfje for all)", "ndfje", Align::Right, kMoney)};
    return v;
}

}  // namespace

Utf8 addHostViews(Catalog& catalog) {
    return catalog.add(supplierDetail());
}

}  // namespace acp
