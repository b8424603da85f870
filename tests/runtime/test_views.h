/*
 * Builds two complete view definitions, one for the screen and one for print, over the same
 * procedure and arguments. Small helpers fill the detail items and band objects, and the two view
 * functions assemble them. Expressions refer to columns and computed items by name, so renaming
 * one means changing each expression and each under that mentions it.
 */
#pragma once
// Definitions shaped like the module's ledger views, for the engine's tests and benchmark.
#include "host/runtime/dataview/definition.h"

namespace acp::testing {

inline DetailItem item(std::string label, std::string name, Align align = Align::Left,
                       std::string pattern = {}, std::string visible = {}) {
    DetailItem d;
    d.label = std::move(label);
    d.name = std::move(name);
    d.align = align;
    d.pattern = std::move(pattern);
    d.visible = std::move(visible);
    return d;
}

// Right-aligned like an amount. A hidden item still has a name, so other expressions can use its
// value.
inline DetailItem computed(std::string label, std::string name, std::string expression,
                           std::string pattern = {}, std::string visible = {}, bool hidden = false) {
    DetailItem d =
        item(std::move(label), std::move(name), Align::Right, std::move(pattern), std::move(visible));
    d.expression = std::move(expression);
    d.hidden = hidden;
    return d;
}

// The third argument is an expression for a Compute object and plain text for the other kinds. The
// views below pass the name of a detail item as under, to place the object by that item.
inline BandObject object(ObjectKind kind, std::string name, std::string textOrExpression,
                         std::string under = {}, std::string pattern = {}, int row = 0) {
    BandObject o;
    o.kind = kind;
    o.name = std::move(name);
    (kind == ObjectKind::Compute ? o.expression : o.text) = std::move(textOrExpression);
    o.under = std::move(under);
    o.pattern = std::move(pattern);
    o.row = row;
    return o;
}

// The print variant renames three columns but keeps order and types, so rows of the same shape fit
// both views.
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
    // The 0 before the point makes a zero amount show as 0.00.
    constexpr const char* kAmount = "###,###,###,##0.00";
    ViewDef v;
    v.name = "ledger";
    v.retrievalKind = RetrievalKind::Procedure;
    v.retrieval = "pr_ledger";
    v.args = ledgerArgs();
    v.columns = ledgerColumns();
    // Sorting by cdwdm first brings the rows of a group together, which the running sums for group
    // 1 build on.
    v.sort = {{"cdwdm"}, {"csx"}, {"njzn"}, {"njzy"}};
    v.groups = {"cdwdm"};
    // Items may use names that come later in the list: compute_3 reads njfjehj and ndfjehj, the
    // hidden running sums at the end. It tests the divisor first, so a zero sum gives 0 rather
    // than the null of a division by zero.
    v.detail = {
        item("会计年", "njzn1"),
        item("会计月", "njzy", Align::Left, {}, "if (njzy = 0 ,0,1)"),
        item("单位代码", "cdwdm"),
        item("供应商名称", "cgysmc"),
        item("借方金额", "njfje", Align::Right, kAmount),
        item("贷方金额", "ndfje", Align::Right, kAmount),
        item("期末余额", "nqmye", Align::Right, kAmount),
        computed("月回收率", "compute_2", "njfje  /  ndfje", "0.00%"),
        computed("年回收率", "compute_3", "if (csx = '1' ,if (ndfjehj = 0 ,0 ,njfjehj / ndfjehj),0)", "0.00%",
                 "if( csx<>'1' and csx<>'2'and  compute_2<>0,1,0 )"),
        computed("月回收率", "njfjehj", "cumulativeSum( njfje for group 1 )", {}, {}, true),
        computed("", "ndfjehj", "cumulativeSum( ndfje for group 1 )", {}, {}, true),
    };
    v.footer = {object(ObjectKind::Compute, "compute_1", "'记录数'+currentrow()+'/'+rowcount()")};
    v.summary = {object(ObjectKind::Label, "t_hj", "合计"),
                 object(ObjectKind::Compute, "compute_5", "sum(  njfje  for all )", "njfje", kAmount),
                 object(ObjectKind::Compute, "compute_4", "sum(  ndfje  for all )", "ndfje", kAmount)};
    return v;
}

inline ViewDef ledgerPrint() {
    // With no 0 before the point, a zero amount prints as .00, unlike on the screen.
    constexpr const char* kAmount = "###,###,###.00";
    ViewDef v;
    v.name = "ledger_print";
    v.retrievalKind = RetrievalKind::Procedure;
    v.retrieval = "pr_ledger";
    v.args = ledgerArgs();
    v.columns = ledgerColumns(true);
    v.groups = {"cdwdm"};
    BandObject title = object(ObjectKind::Label, "t_title", "应付业务总账");
    title.align = Align::Center;
    title.fontSize = 20;
    // Shares its row and column with rq2, so only one of the two may be shown at a time.
    BandObject hiddenName = object(ObjectKind::Text, "ckhmc", "", "cgysmc", {}, 1);
    hiddenName.hidden = true;
    // The list copies title and hiddenName, so their fields must be set before this line.
    v.header = {title,
                object(ObjectKind::Text, "rq1", "", "nkjn1", {}, 1),
                object(ObjectKind::Text, "rq2", "", "cgysmc", {}, 1),
                hiddenName,
                object(ObjectKind::Label, "t_page", "页号：", "ndfje", {}, 1),
                object(ObjectKind::Compute, "compute_1", "page()+'/'+pageCount()", "nqmye", {}, 1)};
    // The ratios divide ndfje by njfje, the reverse of the screen's. For csx 1 with running sums
    // of 50 and 200, compute_6 is 0.25 and prints as 25.00%; its visible expression reads the
    // item's own value and gives 0 when that is 0.
    v.detail = {
        item("年", "nkjn1"),
        item("月", "nkjy", Align::Left, {}, "if(nkjy = 0 ,0,1)"),
        item("供应商名称", "cgysmc"),
        item("借方金额", "njfje", Align::Right, kAmount),
        item("贷方金额", "ndfje", Align::Right, kAmount),
        item("期末余额", "nqmye", Align::Right, kAmount),
        computed("月回收率", "compute_5", "ndfje    /  njfje", "0.00%"),
        computed("年回收率", "compute_6", "if (csx = '1' ,if (njfjehj = 0 ,0 ,ndfjehj / njfjehj),0)", "0.00%",
                 "if( compute_6= 0  or csx <> '1' ,0,1)"),
        computed("", "njfjehj", "cumulativeSum( njfje for group 1 )", {}, {}, true),
        computed("", "ndfjehj", "cumulativeSum( ndfje for group 1 )", {}, {}, true),
    };
    // Names are local to a view: compute_4 totals nqmye here but ndfje on the screen, which has no
    // total for nqmye.
    v.summary = {object(ObjectKind::Label, "t_hj", "合计"),
                 object(ObjectKind::Compute, "compute_2", "sum(  njfje  for all )", "njfje", kAmount),
                 object(ObjectKind::Compute, "compute_3", "sum(  ndfje  for all )", "ndfje", kAmount),
                 object(ObjectKind::Compute, "compute_4", "sum(  nqmye  for all )", "nqmye", kAmount)};
    v.ruled = true;
    return v;
}

}  // namespace acp::testing
