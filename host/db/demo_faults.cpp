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

// The first (by id) valid payable settlement without a voucher of a payable document dated from
// `from` on. The faults go in before the indexes: the documents' numbers are read once into a set.
std::string firstSettlement(const char* from) {
    return std::string(
               "(SELECT min(s.id) FROM acpb02 s WHERE s.csfbs = '2' AND s.czcbs = '0' AND s.npzid = 0 AND "
               "s.cdjh IN (SELECT d.cdjh FROM acpb11c d WHERE d.csfbs = '2' AND d.ddjrq >= '") +
           from + "'))";
}

bool plantDemoFaults(SqliteWriter& w) {
    const std::string receivableNumber =
        "(SELECT cdjh FROM acpb11c WHERE id = (SELECT min(id) FROM acpb11c WHERE csfbs = '1' AND ddjrq >= "
        "'2026-05-01'))";
    const std::string overpaid = firstDocument("2025-04-01", "nye = nje AND nje > 0");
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
               "66600, '1001', '2' FROM acpb11c") &&
           // An open document of 2025 paid 100.00 beyond its amount, its stored balance agreeing.
           w.exec(
               "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, npzid, djzrq, cdydjbh, cdydjlx, czymc, "
               "njfje, ndfje) SELECT 'PO', cdjh, '2', '0', 0, '2025-08-01 10:00:00', 'FK99999999998', 'FK', "
               "'', nje + 10000, 0 FROM acpb11c WHERE id = " +
               overpaid) &&
           w.exec("UPDATE acpb11c SET nye = -10000 WHERE id = " + overpaid) &&
           // A second document under the number of one of 2026-07, sound otherwise.
           w.exec(
               "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, czymc, ckmdm, nje, nye, czdr, csfbs) "
               "SELECT (SELECT max(id) + 1 FROM acpb11c), cdjh, '2026-07-20 11:00:00', '000007', '', "
               "'212102', "
               "43210, 43210, '1001', '2' FROM acpb11c WHERE id = " +
               firstDocument("2026-07-01", "nye = nje")) &&
           w.exec("UPDATE acpb02 SET npzid = (SELECT max(npzid) + 2 FROM gl_pz) WHERE id = " +
                  firstSettlement("2026-02-01")) &&
           w.exec("UPDATE acpb02 SET djzrq = '2026-09-20 10:00:00' WHERE id = " +
                  firstSettlement("2026-10-01")) &&
           w.exec("UPDATE acpb11c SET ckmdm = '212199' WHERE id = " +
                  firstDocument("2026-08-01", "nye = nje")) &&
           w.exec("UPDATE acpb11c SET ckmdm = '1002' WHERE id = " +
                  firstDocument("2026-08-15", "nye = nje")) &&
           w.exec("UPDATE sysc12 SET cgyslx = '' WHERE cgysdm = '000011'") &&
           w.exec("UPDATE sysc12 SET cgyslx = 'ZZ' WHERE cgysdm = '000012'");
}

}  // namespace acp::db
