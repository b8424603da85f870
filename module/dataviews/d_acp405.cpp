// The consistency report's views: the rows of payable data that break one of the rules of
// kConsistencyRules, on screen and in print. Plain SELECTs over the documents, settlements, vouchers
// and suppliers, the same on every backend: the period arrives as dates (:as_rq1 its first day,
// :as_rq2 the day after its last), so the SQL only compares dates.
#include <string>

#include "host/runtime/dataview/builders.h"
#include "module/dataviews/dataviews.h"
#include "module/dataviews/open_amount.h"
#include "module/dataviews/report_views.h"
#include "module/dataviews/view_patterns.h"

namespace acp {
namespace {

using namespace viewdef;

// The payable documents of the supplier range dated within the period; a null :as_rq2 leaves the
// period open at its end.
constexpr const char* kDocuments =
    "d.csfbs = '2' AND d.cdwdm BETWEEN :as_dm1 AND :as_dm2 AND d.ddjrq >= :as_rq1 "
    "AND (:as_rq2 IS NULL OR d.ddjrq < :as_rq2)";

// One row per broken rule, its figures in the columns the rule fills (null where it has none):
// 1 a document whose stored balance is not its open amount, with both and their difference;
// 2, 3 a valid settlement of the period whose document is not a payable document (3: a receivable
//   one has its number; its unit is shown), with the debit it settles; such a record belongs to no
//   supplier, so the supplier range does not narrow them;
// 4 a document marked with a voucher that is not in gl_pz, with the voucher's id;
// 5 a supplier code of the documents that is not in sysc12, with its documents' count, first date
//   and sums.
std::string consistencySelect() {
    const std::string documents = kDocuments;
    return "SELECT '1' AS cgz, '' AS cgzmc, o.cdjh, o.ddjrq, o.cdwdm, o.nje, o.nye, o.ye AS njsye, "
           "o.nye - o.ye AS ncy, NULL AS npzid, NULL AS ndjs FROM (SELECT d.cdjh, d.ddjrq, d.cdwdm, d.nje, "
           "d.nye, " +
           openAmountOf() + " AS ye FROM acpb11c d WHERE " + documents +
           ") o WHERE o.nye <> o.ye "
           "UNION ALL "
           "SELECT CASE WHEN r.cdwdm IS NULL THEN '2' ELSE '3' END, '', r.cdjh, r.djzrq, coalesce(r.cdwdm, "
           "''), "
           "r.nje, NULL, NULL, NULL, NULL, NULL FROM (SELECT s.cdjh, s.djzrq, s.njfje - s.ndfje AS nje, "
           "(SELECT min(o.cdwdm) FROM acpb11c o WHERE o.csfbs <> '2' AND o.cdjh = s.cdjh) AS cdwdm "
           "FROM v_acpb02_all s WHERE s.csfbs = '2' AND s.czcbs = '0' AND s.djzrq >= :as_rq1 "
           "AND (:as_rq2 IS NULL OR s.djzrq < :as_rq2) AND NOT EXISTS (SELECT 1 FROM acpb11c d WHERE d.csfbs "
           "= '2' AND d.cdjh = s.cdjh)) r "
           "UNION ALL "
           "SELECT '4', '', d.cdjh, d.ddjrq, d.cdwdm, d.nje, d.nye, NULL, NULL, d.npzid, NULL FROM acpb11c d "
           "WHERE " +
           documents +
           " AND d.npzid > 0 AND NOT EXISTS (SELECT 1 FROM gl_pz p WHERE p.npzid = d.npzid) "
           "UNION ALL "
           "SELECT '5', '', '', min(d.ddjrq), d.cdwdm, sum(d.nje), sum(d.nye), NULL, NULL, NULL, count(*) "
           "FROM acpb11c d WHERE " +
           documents +
           " AND NOT EXISTS (SELECT 1 FROM sysc12 g WHERE g.cgysdm = d.cdwdm) GROUP BY d.cdwdm "
           "ORDER BY cgz, cdwdm, cdjh, ddjrq";
}

// The screen and print views take the same columns in the same order, so they can share rows.
std::vector<ColumnDef> consistencyColumns() {
    return {text("cgz", 1),    text("cgzmc", 20), text("cdjh", 13), date("ddjrq"),
            text("cdwdm", 18), money("nje"),      money("nye"),     money("njsye"),
            money("ncy"),      whole("npzid"),    whole("ndjs")};
}

std::vector<DetailItem> consistencyDetail(const char* amountPattern) {
    return {item("核对规则", "cgzmc"),
            item("单据号", "cdjh"),
            item("日期", "ddjrq", Align::Left, kDate),
            item("单位代码", "cdwdm"),
            item("金额", "nje", Align::Right, amountPattern),
            item("账面余额", "nye", Align::Right, amountPattern),
            item("计算余额", "njsye", Align::Right, amountPattern),
            item("差额", "ncy", Align::Right, amountPattern),
            item("凭证ID", "npzid", Align::Right),
            item("单据数", "ndjs", Align::Right)};
}

std::vector<BandObject> consistencyTotals(const char* amountPattern) {
    return {label("t_total", "合计", "cgzmc"),
            compute("compute_2", "sum(ncy for all)", "ncy", Align::Right, amountPattern)};
}

}  // namespace

Utf8 addConsistencyViews(Catalog& catalog) {
    return addReportViews(catalog, {"d_acp405_01",
                                    consistencySelect(),
                                    {{"as_dm1", ValueType::Text},
                                     {"as_dm2", ValueType::Text},
                                     {"as_rq1", ValueType::DateTime},
                                     {"as_rq2", ValueType::DateTime}},
                                    consistencyColumns(),
                                    consistencyDetail,
                                    consistencyTotals,
                                    "应付数据核对表",
                                    "cgzmc",
                                    "nje",
                                    "ndjs"});
}

}  // namespace acp
