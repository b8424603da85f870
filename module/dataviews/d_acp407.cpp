// The supplier statement's views: per supplier the lines of the balance report's detail procedure
// (pr_acr404_01: the opening row, the documents and settlements of the months in date order with
// the supplier's own source numbers, the closing row; the running balance in nqmye), on screen and
// in print. The statement reads the same figures as the balance report, so they cannot differ.
#include <string>

#include "host/db/result_layouts.h"
#include "host/runtime/dataview/builders.h"
#include "module/dataviews/dataviews.h"
#include "module/dataviews/report_views.h"
#include "module/dataviews/view_patterns.h"

namespace acp {
namespace {

using namespace viewdef;

std::vector<DetailItem> statementDetail(const char* amountPattern) {
    DetailItem kind = item("行类型", "csx");
    kind.hidden = true;
    DetailItem source = item("来源", "ljdbs");
    source.hidden = true;
    return {item("供应商代码", "cdm"),
            item("供应商名称", "cmc"),
            item("日期", "drq", Align::Left, kDate),
            item("单据号", "cdjh"),
            item("对方单据号", "cdydjbh"),
            item("摘要", "czymc"),
            item("借方金额", "njfje", Align::Right, amountPattern),
            item("贷方金额", "ndfje", Align::Right, amountPattern),
            item("余额", "nqmye", Align::Right, amountPattern),
            kind,
            source};
}

// The movements' sums; the balances are per supplier and have no total.
std::vector<BandObject> statementTotals(const char* amountPattern) {
    return {label("t_total", "合计", "cdm"),
            compute("compute_2", "sum(njfje for all)", "njfje", Align::Right, amountPattern),
            compute("compute_3", "sum(ndfje for all)", "ndfje", Align::Right, amountPattern)};
}

}  // namespace

Utf8 addStatementViews(Catalog& catalog) {
    ReportViews statement{"d_acp407_01",
                          "pr_acr404_01",
                          {},
                          db::resultColumns(db::kAcr404Result),
                          statementDetail,
                          statementTotals,
                          "供应商对账单",
                          "cdm",
                          "czymc",
                          "nqmye"};
    for (const char* a : {"as_dx1", "as_dm1", "as_dm2", "as_rq1", "as_rq2", "as_bs"})
        statement.args.push_back({a, ValueType::Text});
    statement.retrievalKind = RetrievalKind::Procedure;
    return addReportViews(catalog, statement);
}

}  // namespace acp
