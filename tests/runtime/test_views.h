/*
 * Builds two view definitions over one procedure, "pr_ledger": a screen form with sorting and a
 * record counter, and a printed form with a title, a page number and ruled lines. Both take their
 * arguments and columns from the same two helpers, so the retrieval keeps one shape. The bands
 * refer to columns and computed items by name inside expression strings, so a renamed column has
 * to be changed in each string that uses it. Every call returns a new ViewDef by value, which a
 * caller may alter freely.
 */
#pragma once
// Definitions shaped like the module's ledger views, for the engine's tests and benchmark.
#include "host/runtime/dataview/builders.h"
#include "host/runtime/dataview/definition.h"

namespace acp::testing {

using namespace viewdef;

// `print` changes just the names of the three period columns; their position, type and length stay
// the same. The flag has to match the view, since ledgerScreen sorts on njzn and ledgerPrint tests
// nkjy.
inline std::vector<ColumnDef> ledgerColumns(bool print = false) {
    return {{"csx", ValueType::Text, 10},
            {print ? "nkjn1" : "njzn1", ValueType::Text, 10},
            {print ? "nkjn" : "njzn", ValueType::Long, 0},
            {print ? "nkjy" : "njzy", ValueType::Long, 0},
            {"cdwdm", ValueType::Text, 18},
            {"cgysmc", ValueType::Text, 50},
            {"nqmye", ValueType::Decimal, 0},
            {"njfje", ValueType::Decimal, 0},
            {"ndfje", ValueType::Decimal, 0}};
}

inline std::vector<ArgDef> ledgerArgs() {
    return {{"as_dx1", ValueType::Text}, {"as_dm1", ValueType::Text}, {"as_dm2", ValueType::Text},
            {"as_rq1", ValueType::Text}, {"as_rq2", ValueType::Text}, {"as_bs", ValueType::Text}};
}

inline ViewDef ledgerScreen() {
    constexpr const char* kAmount = "###,###,###,##0.00";
    ViewDef v;
    v.name = "ledger";
    v.retrievalKind = RetrievalKind::Procedure;
    v.retrieval = "pr_ledger";
    v.args = ledgerArgs();
    v.columns = ledgerColumns();
    // The group column comes first, so the rows of one cdwdm stand together and the running sums
    // "for group 1" cover an unbroken run of rows.
    v.sort = {{"cdwdm"}, {"csx"}, {"njzn"}, {"njzy"}};
    v.groups = {"cdwdm"};
    // Built apart from the list because its visibility is set after item() returns. An njzy of 0
    // gives 0 and hides the month; other values give 1.
    DetailItem month = item("会计月", "njzy");
    month.visible = "if (njzy = 0 ,0,1)";
    v.detail = {
        item("会计年", "njzn1"),
        month,
        item("单位代码", "cdwdm"),
        item("供应商名称", "cgysmc"),
        item("借方金额", "njfje", Align::Right, kAmount),
        item("贷方金额", "ndfje", Align::Right, kAmount),
        item("期末余额", "nqmye", Align::Right, kAmount),
        computed("月回收率", "compute_2", "njfje  /  ndfje", "0.00%"),
        computed("年回收率", "compute_3", "if (csx = '1' ,if (ndfjehj = 0 ,0 ,njfjehj / ndfjehj),0)", "0.00%",
                 "if( csx<>'1' and csx<>'2'and  compute_2<>0,1,0 )"),
        hiddenComputed("月回收率", "njfjehj", "cumulativeSum( njfje for group 1 )"),
        hiddenComputed("", "ndfjehj", "cumulativeSum( ndfje for group 1 )"),
    };
    // On row 3 of 20 this reads 记录数3/20.
    v.footer = {compute("compute_1", "'记录数'+currentrow()+'/'+rowcount()")};
    v.summary = {label("t_hj", "合计"),
                 compute("compute_5", "sum(  njfje  for all )", "njfje", Align::Left, kAmount),
                 compute("compute_4", "sum(  ndfje  for all )", "ndfje", Align::Left, kAmount)};
    return v;
}

inline ViewDef ledgerPrint() {
    constexpr const char* kAmount = "###,###,###.00";
    ViewDef v;
    v.name = "ledger_print";
    v.retrievalKind = RetrievalKind::Procedure;
    v.retrieval = "pr_ledger";
    v.args = ledgerArgs();
    v.columns = ledgerColumns(true);
    v.groups = {"cdwdm"};
    BandObject title = label("t_title", "应付业务总账");
    title.align = Align::Center;
    title.fontSize = 20;
    BandObject hiddenName = textObject("ckhmc", "cgysmc", Align::Left, 1);
    hiddenName.hidden = true;
    v.header = {title,
                textObject("rq1", "nkjn1", Align::Left, 1),
                textObject("rq2", "cgysmc", Align::Left, 1),
                hiddenName,
                label("t_page", "页号：", "ndfje", Align::Left, 1),
                compute("compute_1", "page()+'/'+pageCount()", "nqmye", Align::Left, {}, 1)};
    // Same rule as on the screen, under the printed column's name.
    DetailItem month = item("月", "nkjy");
    month.visible = "if(nkjy = 0 ,0,1)";
    v.detail = {
        item("年", "nkjn1"),
        month,
        item("供应商名称", "cgysmc"),
        item("借方金额", "njfje", Align::Right, kAmount),
        item("贷方金额", "ndfje", Align::Right, kAmount),
        item("期末余额", "nqmye", Align::Right, kAmount),
        computed("月回收率", "compute_5", "ndfje    /  njfje", "0.00%"),
        computed("年回收率", "compute_6", "if (csx = '1' ,if (njfjehj = 0 ,0 ,ndfjehj / njfjehj),0)", "0.00%",
                 "if( compute_6= 0  or csx <> '1' ,0,1)"),
        hiddenComputed("", "njfjehj", "cumulativeSum( njfje for group 1 )"),
        hiddenComputed("", "ndfjehj", "cumulativeSum( ndfje for group 1 )"),
    };
    // These totals run over all rows, unlike the hidden running sums, which restart with each
    // group.
    v.summary = {label("t_hj", "合计"),
                 compute("compute_2", "sum(  njfje  for all )", "njfje", Align::Left, kAmount),
                 compute("compute_3", "sum(  ndfje  for all )", "ndfje", Align::Left, kAmount),
                 compute("compute_4", "sum(  nqmye  for all )", "nqmye", Align::Left, kAmount)};
    v.ruled = true;
    return v;
}

}  // namespace acp::testing
