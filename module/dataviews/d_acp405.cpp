// The consistency report's views: the rows of payable data that break one of the rules of
// kConsistencyRules, on screen and in print. Plain SELECTs over the documents, settlements, vouchers,
// accounts, suppliers and classes, the same on every backend: the period arrives as dates (:as_rq1 its first
// day, :as_rq2 the day after its last), so the SQL only compares dates.
#include <string>

#include "host/runtime/dataview/builders.h"
#include "host/runtime/transaction.h"
#include "module/dataviews/dataviews.h"
#include "module/dataviews/open_amount.h"
#include "module/dataviews/report_views.h"
#include "module/dataviews/view_patterns.h"

namespace acp {
namespace {

using namespace viewdef;

// The sets the rules read:
// docs the payable documents of the supplier range dated within the period (a null :as_rq2 leaves
//      the period open at its end), with their open amount (ye);
// setl the valid payable settlements dated within the period, with their debit less credit (nje)
//      and the document that owns them (none: a null cdwdm; outside the supplier range: left out).
std::string consistencyWith() {
    return "WITH docs AS (SELECT d.id, d.cdjh, d.ddjrq, d.cdwdm, d.ckmdm, " + storedAmount("d.nje") +
           " AS nje, " + storedAmount("d.nye") + " AS nye, d.npzid, " + openAmountOf() +
           " AS ye FROM acpb11c d WHERE d.csfbs = '2' AND d.cdwdm BETWEEN :as_dm1 AND :as_dm2 "
           "AND d.ddjrq >= :as_rq1 AND (:as_rq2 IS NULL OR d.ddjrq < :as_rq2)), "
           "setl AS (SELECT s.cdjh, s.djzrq, " +
           storedAmount("s.njfje") + " - " + storedAmount("s.ndfje") +
           " AS nje, s.npzid, d.cdwdm, d.ddjrq "
           "FROM v_acpb02_all s LEFT JOIN acpb11c d ON d.csfbs = s.csfbs AND d.cdjh = s.cdjh AND " +
           ownsItsSettlements() +
           " WHERE s.csfbs = '2' AND s.czcbs = '0' AND s.djzrq >= :as_rq1 AND (:as_rq2 IS NULL OR s.djzrq < "
           ":as_rq2) AND (d.cdwdm IS NULL OR d.cdwdm BETWEEN :as_dm1 AND :as_dm2)) ";
}

// One row per broken rule, its figures in the columns the rule fills (null where it has none):
// 1 a document whose stored balance is not its open amount, with both and their difference;
// 2, 3 a settlement whose document is not a payable document (3: a receivable one has its number;
//   its unit is shown), with the debit it settles; such a record belongs to no supplier, so the
//   supplier range does not narrow them;
// 4 a document marked with a voucher that is not in gl_pz, with the voucher's id;
// 5 a supplier code of the documents that is not in sysc12, with its documents' count, first date
//   and sums;
// 6 a document whose number another payable document carries too, with how many carry it;
// 7 a document its settlements take beyond nothing (a debit balance on a credit, a credit on a
//   debit note), with its open amount;
// 8 a settlement of a document whose voucher is not in gl_pz, with the voucher's id;
// 9 a settlement dated before its document, with the document's date (dssrq);
// A, B a document whose account (cdm) is not in gl_km, or is but not a payable account (:as_km, a
//   LIKE pattern);
// C, D a supplier of the range whose class (cdm) is empty or not in the class table, with its
//   documents' count, first date and sums; a supplier has no date, so the period only narrows
//   the documents counted.
std::string consistencySelect() {
    return consistencyWith() +
           "SELECT '1' AS cgz, '' AS cgzmc, cdjh, ddjrq, cdwdm, nje, nye, ye AS njsye, nye - ye AS ncy, "
           "NULL AS npzid, NULL AS ndjs, '' AS cdm, NULL AS dssrq FROM docs WHERE nye <> ye "
           "UNION ALL "
           "SELECT CASE WHEN r.cdwdm IS NULL THEN '2' ELSE '3' END, '', r.cdjh, r.djzrq, coalesce(r.cdwdm, "
           "''), r.nje, NULL, NULL, NULL, NULL, NULL, '', NULL FROM (SELECT s.cdjh, s.djzrq, s.nje, "
           "(SELECT min(o.cdwdm) FROM acpb11c o WHERE o.csfbs <> '2' AND o.cdjh = s.cdjh) AS cdwdm "
           "FROM setl s WHERE s.cdwdm IS NULL) r "
           "UNION ALL "
           "SELECT '4', '', cdjh, ddjrq, cdwdm, nje, nye, NULL, NULL, npzid, NULL, '', NULL FROM docs "
           "WHERE npzid > 0 AND NOT EXISTS (SELECT 1 FROM gl_pz p WHERE p.npzid = docs.npzid) "
           "UNION ALL "
           "SELECT '5', '', '', min(ddjrq), cdwdm, sum(nje), sum(nye), NULL, NULL, NULL, count(*), '', NULL "
           "FROM docs WHERE NOT EXISTS (SELECT 1 FROM sysc12 g WHERE g.cgysdm = docs.cdwdm) GROUP BY cdwdm "
           "UNION ALL "
           "SELECT '6', '', x.cdjh, x.ddjrq, x.cdwdm, x.nje, x.nye, NULL, NULL, NULL, (SELECT count(*) FROM "
           "acpb11c o WHERE o.csfbs = '2' AND o.cdjh = x.cdjh), '', NULL FROM docs x WHERE EXISTS (SELECT 1 "
           "FROM acpb11c o WHERE o.csfbs = '2' AND o.cdjh = x.cdjh AND o.id <> x.id) "
           "UNION ALL "
           "SELECT '7', '', cdjh, ddjrq, cdwdm, nje, nye, ye, NULL, NULL, NULL, '', NULL FROM docs "
           "WHERE (nje >= 0 AND ye < 0) OR (nje < 0 AND ye > 0) "
           "UNION ALL "
           "SELECT '8', '', cdjh, djzrq, cdwdm, nje, NULL, NULL, NULL, npzid, NULL, '', NULL FROM setl "
           "WHERE cdwdm IS NOT NULL AND npzid > 0 AND NOT EXISTS (SELECT 1 FROM gl_pz p WHERE p.npzid = "
           "setl.npzid) "
           "UNION ALL "
           "SELECT '9', '', cdjh, djzrq, cdwdm, nje, NULL, NULL, NULL, NULL, NULL, '', ddjrq FROM setl "
           "WHERE cdwdm IS NOT NULL AND djzrq < ddjrq "
           "UNION ALL "
           "SELECT CASE WHEN EXISTS (SELECT 1 FROM gl_km k WHERE k.ckmdm = docs.ckmdm) THEN 'B' ELSE 'A' "
           "END, '', cdjh, ddjrq, cdwdm, nje, nye, NULL, NULL, NULL, NULL, ckmdm, NULL FROM docs "
           "WHERE ckmdm NOT LIKE :as_km ESCAPE '\\' OR NOT EXISTS (SELECT 1 FROM gl_km k WHERE k.ckmdm = "
           "docs.ckmdm) "
           "UNION ALL "
           "SELECT CASE WHEN g.cgyslx = '' THEN 'C' ELSE 'D' END, '', '', min(d.ddjrq), g.cgysdm, "
           "coalesce(sum(d.nje), 0), coalesce(sum(d.nye), 0), NULL, NULL, NULL, count(d.id), g.cgyslx, NULL "
           "FROM sysc12 g LEFT JOIN docs d ON d.cdwdm = g.cgysdm WHERE g.cgysdm BETWEEN :as_dm1 AND :as_dm2 "
           "AND NOT EXISTS (SELECT 1 FROM v_acr_gyslx c WHERE c.cgyslx = g.cgyslx AND c.cgyslx <> '') "
           "GROUP BY g.cgysdm, g.cgyslx "
           "ORDER BY cgz, cdwdm, cdjh, ddjrq";
}

// The screen and print views take the same columns in the same order, so they can share rows.
std::vector<ColumnDef> consistencyColumns() {
    return {text("cgz", 1), text("cgzmc", 20), text("cdjh", 13), date("ddjrq"), text("cdwdm", 18),
            money("nje"),   money("nye"),      money("njsye"),   money("ncy"),  whole("npzid"),
            whole("ndjs"),  text("cdm", 15),   date("dssrq")};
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
            item("单据数", "ndjs", Align::Right),
            item("科目或类别", "cdm"),
            item("单据日期", "dssrq", Align::Left, kDate)};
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
                                     {"as_rq2", ValueType::DateTime},
                                     {"as_km", ValueType::Text}},
                                    consistencyColumns(),
                                    consistencyDetail,
                                    consistencyTotals,
                                    "应付数据核对表",
                                    "cgzmc",
                                    "nje",
                                    "ndjs"});
}

}  // namespace acp
