// The supplier statement's views: per supplier the lines of the balance report's detail procedure
// (pr_acr404_01: the opening row, the documents and settlements of the months in date order with
// the supplier's own source numbers, the closing row; the running balance in nqmye), on screen, in
// print and in the letter to each supplier. The statement reads the same figures as the balance
// report, so they cannot differ.
#include <string>

#include "host/db/result_layouts.h"
#include "host/runtime/dataview/builders.h"
#include "module/dataviews/dataviews.h"
#include "module/dataviews/layout_parts.h"
#include "module/dataviews/report_views.h"
#include "module/dataviews/view_patterns.h"

namespace acp {
namespace {

using namespace viewdef;

// A statement line as the screen, the print and the letter show it, the supplier's code and name
// shown or not; the line's kind and source are never shown.
std::vector<DetailItem> lineItems(const char* amountPattern, bool showSupplier) {
    std::vector<DetailItem> items = showSupplier
                                        ? std::vector{item("供应商代码", "cdm"), item("供应商名称", "cmc")}
                                        : std::vector{hiddenItem({}, "cdm"), hiddenItem({}, "cmc")};
    for (DetailItem& line : std::vector{item("日期", "drq", Align::Left, kDate), item("单据号", "cdjh"),
                                        item("对方单据号", "cdydjbh"), item("摘要", "czymc"),
                                        item("借方金额", "njfje", Align::Right, amountPattern),
                                        item("贷方金额", "ndfje", Align::Right, amountPattern),
                                        item("余额", "nqmye", Align::Right, amountPattern),
                                        hiddenItem({}, "csx"), hiddenItem({}, "ljdbs")})
        items.push_back(std::move(line));
    return items;
}

std::vector<DetailItem> statementDetail(const char* amountPattern) {
    return lineItems(amountPattern, true);
}

// The movements' sums; the balances are per supplier and have no total.
std::vector<BandObject> statementTotals(const char* amountPattern) {
    return {label("t_total", "合计", "cdm"),
            compute("compute_2", "sum(njfje for all)", "njfje", Align::Right, amountPattern),
            compute("compute_3", "sum(ndfje for all)", "ndfje", Align::Right, amountPattern)};
}

// The letter to one supplier (d_acp407_02), printed only: the statement's lines under a heading
// that names the supplier, our company and the period (every page, numbered within the letter), and
// after them the balance to confirm, its age bands, our signature and the supplier's reply slip.
// The window fills its rows from the statement it shows and sets the texts per letter.
ViewDef confirmationLetter() {
    ViewDef v;
    v.name = "d_acp407_02";
    v.columns = db::resultColumns(db::kAcr404Result);
    v.header = {
        reportTitle("企业询证函", 18),
        textObject("t_to", "drq", Align::Left, 1),
        compute("t_page", "'第 ' + page() + ' 页 / 共 ' + pageCount() + ' 页'", "nqmye", Align::Right, {}, 1),
        textObject("t_body1", "drq", Align::Left, 2),
        textObject("t_body2", "drq", Align::Left, 3),
        textObject("t_from", "drq", Align::Left, 4)};
    v.detail = lineItems(kPrintAmount, false);
    // Lines across the page, centred.
    const auto line = [](const char* name, int row) { return textObject(name, {}, Align::Center, row); };
    const auto fixed = [](const char* name, const char* text, int row) {
        return label(name, text, {}, Align::Center, row);
    };
    v.summary = {
        label("t_total", "本期合计", "czymc"),
        compute("c_debit", "sum(njfje for all)", "njfje", Align::Right, kPrintAmount),
        compute("c_credit", "sum(ndfje for all)", "ndfje", Align::Right, kPrintAmount),
        line("t_confirm", 1),
        line("t_aging1", 2),
        line("t_aging2", 3),
        line("t_sender", 4),
        fixed("t_slip",
              "- - - - - - - - - - - - - - - - - - - -  回  执  - - - - - - - - - - - - - - - - - - - -", 5),
        fixed("t_agree", "1．信息证明无误。", 6),
        fixed("t_differ", "2．信息不符，请列明不符项目：________________________________________________", 7),
        fixed("t_sign",
              "（贵公司盖章）        经办人签字：______________        日期：________年____月____日", 8)};
    return v;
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
    if (Utf8 error = addReportViews(catalog, statement); !error.empty()) return error;
    return catalog.add(confirmationLetter());
}

}  // namespace acp
