#pragma once
// Faults the consistency report exists to find, planted into a freshly written demo database.
#include "host/db/sqlite_writer.h"

namespace acp::db {

// Documents, settlements and vouchers that contradict each other, in the current year (2026):
// - the first partly paid document from March on shows a balance 123.45 above its amount less its
//   settlements, and the first settled one from June on still shows 50.00;
// - a payment of 888.00 on 2026-05-05 10:00 for the document YF20269999999, which does not exist, and
//   one of 300.00 on 2026-05-06 10:00 against the number of the first receivable document from May on;
// - the first document without a voucher from September on names a voucher after the last one;
// - a document YF20260099999 of 666.00 on 2026-04-10 of the supplier code X00001, which is no supplier.
bool plantDemoFaults(SqliteWriter& w);

}  // namespace acp::db
