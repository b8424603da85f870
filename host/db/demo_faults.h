#pragma once
// Faults the consistency report exists to find, planted into a freshly written demo database.
#include "host/db/sqlite_writer.h"

namespace acp::db {

// Documents, settlements, vouchers and suppliers that contradict each other, in the current year
// (2026) unless said otherwise:
// - the first partly paid document from March on shows a balance 123.45 above its amount less its
//   settlements, and the first settled one from June on still shows 50.00;
// - a payment of 888.00 on 2026-05-05 10:00 for the document YF20269999999, which does not exist, and
//   one of 300.00 on 2026-05-06 10:00 against the number of the first receivable document from May on;
// - the first document without a voucher from September on names a voucher after the last one;
// - a document YF20260099999 of 666.00 on 2026-04-10 of the supplier code X00001, which is no supplier;
// - the first open document from 2025-04 on paid 100.00 beyond its amount on 2025-08-01 (its stored
//   balance -100.00 agrees);
// - a second document of 432.10 on 2026-07-20 of supplier 000007 under the number of the first open
//   one from July on;
// - the first valid payment without a voucher of a document from February on names a voucher two
//   after the last one, and the first of a document from October on is moved to 2026-09-20;
// - the first open document from August on is posted to 212199, not in the chart, the first from
//   August 15th on to 1002 (the bank), not a payable account;
// - supplier 000011 has no class, supplier 000012 the class ZZ, which does not exist.
bool plantDemoFaults(SqliteWriter& w);

}  // namespace acp::db
