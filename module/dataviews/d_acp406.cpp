// The AP-to-GL reconciliation's views: the subledger's balance at a date beside the control
// accounts' balance in the general ledger (read through v_acp_gl_lines), and the items that make
// up the difference, a row each. One plain SELECT, the same on every backend: the date arrives as
// the start of the day after the as-of date (null: no end), the control accounts as a LIKE pattern
// with '\' escaping, the supplier range as codes.
#include <string>

#include "host/db/planned_selects.h"
#include "host/db/result_layouts.h"
#include "host/runtime/dataview/builders.h"
#include "host/runtime/transaction.h"
#include "module/dataviews/dataviews.h"
#include "module/dataviews/open_amount.h"
#include "module/dataviews/report_views.h"
#include "module/dataviews/view_patterns.h"

namespace acp {
namespace {

using namespace viewdef;

// The sets the rows are reckoned from:
// docs    the payable documents of the supplier range up to the date;
// setl    the valid settlements up to the date that the range's documents own, with their debit
//         less credit (nzf), which lowers what is owed;
// gl      the ledger's lines up to the date, ctl their sum on the control accounts per voucher
//         (credit less debit: what the voucher adds to the payables);
// booked  the vouchers the ledger holds by the date;
// carried what the documents and settlements with a booked voucher say it posts;
// bal     each code's balance at the date, and whether it is a supplier's (the subledger is the
//         suppliers' balances, as every unit report counts them).
std::string reconciliationWith() {
    return "WITH "
           "docs AS (SELECT d.cdjh, d.ddjrq, d.cdwdm, d.ckmdm, " +
           storedAmount("d.nje") +
           " AS nje, d.npzid FROM acpb11c d "
           "WHERE d.csfbs = '2' AND d.cdwdm BETWEEN :as_dm1 AND :as_dm2 "
           "AND (:as_rq IS NULL OR d.ddjrq < :as_rq)), "
           "setl AS (SELECT s.cdjh, s.djzrq, d.cdwdm, " +
           storedAmount("s.njfje") + " - " + storedAmount("s.ndfje") +
           " AS nzf, s.npzid FROM v_acpb02_all s "
           "JOIN acpb11c d ON d.csfbs = s.csfbs AND d.cdjh = s.cdjh "
           "WHERE s.csfbs = '2' AND s.czcbs = '0' AND (:as_rq IS NULL OR s.djzrq < :as_rq) "
           "AND d.cdwdm BETWEEN :as_dm1 AND :as_dm2 AND " +
           ownsItsSettlements() +
           "), "
           "gl AS (SELECT g.npzid, g.dpzrq, g.ckmdm, " +
           storedAmount("g.njfje") + " AS njfje, " + storedAmount("g.ndfje") +
           " AS ndfje FROM v_acp_gl_lines g "
           "WHERE :as_rq IS NULL OR g.dpzrq < :as_rq), "
           "ctl AS (SELECT npzid, sum(ndfje - njfje) AS nzz FROM gl WHERE ckmdm LIKE :as_km ESCAPE '\\' "
           "GROUP BY npzid), "
           "booked AS (SELECT DISTINCT npzid FROM gl), "
           "carried AS (SELECT x.npzid, sum(x.nje) AS nje, min(x.cdjh) AS cdjh FROM "
           "(SELECT npzid, nje, cdjh FROM docs UNION ALL SELECT npzid, 0 - nzf, cdjh FROM setl) x "
           "WHERE x.npzid IN (SELECT npzid FROM booked) GROUP BY x.npzid), "
           "bal AS (SELECT u.cdwdm, u.ye, CASE WHEN EXISTS (SELECT 1 FROM sysc12 g WHERE g.cgysdm = u.cdwdm) "
           "THEN 1 ELSE 0 END AS gys FROM (SELECT m.cdwdm, sum(m.nje) AS ye FROM "
           "(SELECT cdwdm, nje FROM docs UNION ALL SELECT cdwdm, 0 - nzf FROM setl) m GROUP BY m.cdwdm) u) ";
}

// A row per figure and item, its share of the difference in ncy (null where it has none):
// 0 the subledger's balance, 1 the control accounts' balance (these two first);
// 2 a document without a voucher in the ledger by the date: all of its amount;
// 3 such a settlement: all of what it paid, less;
// 4 a control-account line of a voucher no document or settlement carries: the line, less;
// 5 a voucher whose control-account lines post another sum than its documents and settlements
//   carry (nje what they carry, nzz what it posts): the difference;
// 6 a document posted to an account that is not a control account (no share: its voucher says
//   what the ledger holds);
// 7 a code that is no supplier, with a balance: its documents and settlements are in the items
//   above as the ledger holds them, but in no supplier's balance, so all of it, less;
// 9 a supplier whose balance at the date is a debit (an advance to reclassify).
// So row 0 less row 1 is the sum of ncy, to the cent.
std::string reconciliationSelect() {
    return reconciliationWith() + std::string(db::kReconciliationTag) +
           "SELECT '0' AS cgz, '' AS cgzmc, '' AS cdjh, NULL AS ddjrq, '' AS cdwdm, NULL AS npzid, '' AS "
           "ckmdm, "
           "coalesce((SELECT sum(ye) FROM bal WHERE gys = 1), 0) AS nje, "
           "NULL AS nzz, NULL AS ncy "
           "UNION ALL SELECT '1', '', '', NULL, '', NULL, '', coalesce((SELECT sum(nzz) FROM ctl), 0), NULL, "
           "NULL "
           "UNION ALL SELECT '2', '', cdjh, ddjrq, cdwdm, npzid, ckmdm, nje, NULL, nje FROM docs "
           "WHERE npzid NOT IN (SELECT npzid FROM booked) "
           "UNION ALL SELECT '3', '', cdjh, djzrq, cdwdm, npzid, '', nzf, NULL, 0 - nzf FROM setl "
           "WHERE npzid NOT IN (SELECT npzid FROM booked) "
           "UNION ALL SELECT '4', '', '', dpzrq, '', npzid, ckmdm, ndfje - njfje, ndfje - njfje, njfje - "
           "ndfje "
           "FROM gl WHERE ckmdm LIKE :as_km ESCAPE '\\' AND npzid NOT IN (SELECT npzid FROM carried) "
           "UNION ALL SELECT '5', '', c.cdjh, NULL, '', c.npzid, '', c.nje, coalesce(t.nzz, 0), "
           "c.nje - coalesce(t.nzz, 0) FROM carried c LEFT JOIN ctl t ON t.npzid = c.npzid "
           "WHERE c.nje <> coalesce(t.nzz, 0) "
           "UNION ALL SELECT '6', '', cdjh, ddjrq, cdwdm, npzid, ckmdm, nje, NULL, NULL FROM docs "
           "WHERE ckmdm NOT LIKE :as_km ESCAPE '\\' "
           "UNION ALL SELECT '7', '', '', NULL, cdwdm, NULL, '', ye, NULL, 0 - ye FROM bal "
           "WHERE gys = 0 AND ye <> 0 "
           "UNION ALL SELECT '9', '', '', NULL, cdwdm, NULL, '', ye, NULL, NULL FROM bal WHERE gys = 1 AND "
           "ye < 0 "
           "ORDER BY cgz, cdwdm, cdjh, npzid, ddjrq, ckmdm, nje";
}

std::vector<DetailItem> reconciliationDetail(const char* amountPattern) {
    return {item("项目", "cgzmc"),
            item("单据号", "cdjh"),
            item("日期", "ddjrq", Align::Left, kDate),
            item("单位代码", "cdwdm"),
            item("凭证ID", "npzid", Align::Right),
            item("科目代码", "ckmdm"),
            item("金额", "nje", Align::Right, amountPattern),
            item("总账金额", "nzz", Align::Right, amountPattern),
            item("调节金额", "ncy", Align::Right, amountPattern)};
}

// The items' sum, which is the difference, and the debit balances to reclassify.
std::vector<BandObject> reconciliationTotals(const char* amountPattern) {
    return {label("t_total", "调节项合计", "cgzmc"),
            compute("compute_2", "sum(ncy for all)", "ncy", Align::Right, amountPattern),
            label("t_debit", "借方余额合计", "cdwdm"),
            compute("compute_3", "sum(if(cgz = '9', nje, 0) for all)", "nje", Align::Right, amountPattern)};
}

}  // namespace

Utf8 addReconciliationViews(Catalog& catalog) {
    return addReportViews(catalog, {"d_acp406_01",
                                    reconciliationSelect(),
                                    {{"as_dm1", ValueType::Text},
                                     {"as_dm2", ValueType::Text},
                                     {"as_rq", ValueType::DateTime},
                                     {"as_km", ValueType::Text}},
                                    db::resultColumns(db::kReconciliationResult),
                                    reconciliationDetail,
                                    reconciliationTotals,
                                    "应付总分核对表",
                                    "cgzmc",
                                    "nje",
                                    "ncy"});
}

}  // namespace acp
