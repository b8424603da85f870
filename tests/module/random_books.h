#pragma once
// Small random payables databases for the cross-checks: a seed gives the same few hundred rows every
// time. They mix what real books hold: documents over three years (2024 to 2026, the period 2026),
// credit notes, duplicate document numbers (within a supplier and across two), documents of codes
// that are no supplier, suppliers without a class or of a class not in the class table, classes that
// sort below and above the default class range; settlements before and after their documents, on a
// day's last second and a month's first, cancelled ones, credits, overpayments, settlements of no
// document and of a receivable one; stored balances that disagree with the settlements both ways;
// vouchers that exist and ones that do not; documents brought forward as opening balances; an
// invoice and the credit note that takes it back on one day; a receivable document and a receivable
// settlement under a payable document's number; a general ledger of vouchers posting documents and
// settlements (most to the cent, some not, some dated later, some on another account), vouchers
// shared by many and a voucher no document carries.
#include <cstdint>
#include <string>

namespace acp::testing_module {

// Seeds above this one write amounts 10^11 times as large (documents up to 500 trillion, totals
// near 10^16): far past what a double holds to the cent.
inline constexpr std::uint64_t kLargeSeeds = 1000;

// Writes the database of `seed` to `path` (replacing it); throws std::runtime_error on failure.
void writeRandomBooks(const std::string& path, std::uint64_t seed);

}  // namespace acp::testing_module
