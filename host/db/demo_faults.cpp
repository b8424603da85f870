/*
 * Runs a chain of SQL statements through the writer, most finding their target by subquery when
 * they run, so the demo's row ids need not be known here. The chain stops at the first failing
 * statement and returns false, without undoing the earlier ones.
 */
#include "host/db/demo_faults.h"

namespace acp::db {
namespace {

// The first payable document dated from `from` on that `condition` keeps.
std::string firstDocument(const char* from, const char* condition) {
    // First means lowest id, not earliest date. Dates compare as text, so '2026-03-01 08:00:00'
    // passes `from` 2026-03-01. With no match min gives NULL, and the UPDATE changes no row
    // without an SQL error.
    return std::string("(SELECT min(id) FROM acpb11c WHERE csfbs = '2' AND lqcbs = 0 AND ddjrq >= '") + from +
           "' AND " + condition + ")";
}

// A valid payment of :jf hundredths on :r for the payable document numbered `number`.
std::string payment(const std::string& number) {
    // `number` is spliced in as an SQL expression, so it may be a quoted literal or a
    // parenthesised subquery; bound as a parameter, a subquery would be stored as plain text.
    return "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, npzid, djzrq, cdydjbh, cdydjlx, czymc, njfje, "
           "ndfje) "
           "VALUES ('PO', " +
           number + ", '2', '0', 0, :r, 'FK99999999999', 'FK', '', :jf, 0)";
}

}  // namespace

bool plantDemoFaults(SqliteWriter& w) {
    const std::string receivableNumber =
        "(SELECT cdjh FROM acpb11c WHERE id = (SELECT min(id) FROM acpb11c WHERE csfbs = '1' AND ddjrq >= "
        "'2026-05-01'))";
    // A document of 10000 with 4000 open becomes 16345, while its settlements still account for
    // 6000.
    return w.exec("UPDATE acpb11c SET nye = nye + 12345 WHERE id = " +
                  firstDocument("2026-03-01", "nye <> 0 AND nye <> nje")) &&
           w.exec("UPDATE acpb11c SET nye = 5000 WHERE id = " + firstDocument("2026-06-01", "nye = 0")) &&
           w.exec(payment("'YF20269999999'"), {{"r", "2026-05-05 10:00:00"}, {"jf", 88800}}) &&
           w.exec(payment(receivableNumber), {{"r", "2026-05-06 10:00:00"}, {"jf", 30000}}) &&
           w.exec("UPDATE acpb11c SET npzid = (SELECT max(npzid) + 1 FROM gl_pz) WHERE id = " +
                  firstDocument("2026-09-01", "npzid = 0")) &&
           w.exec(
               "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, czymc, ckmdm, nje, nye, czdr, csfbs) "
               "SELECT max(id) + 1, 'YF20260099999', '2026-04-10 09:00:00', 'X00001', '', '212101', 66600, "
               "66600, '1001', '2' FROM acpb11c");
}

}  // namespace acp::db
