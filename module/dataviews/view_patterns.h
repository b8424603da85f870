#pragma once
// The display patterns the module's views share.

namespace acp {

inline constexpr const char* kScreenAmount = "###,###,###,##0.00";
// On paper as on screen a zero is 0.00: a pattern without a digit before its point would print .00.
inline constexpr const char* kPrintAmount = "###,###,##0.00";
inline constexpr const char* kDate = "YYYY/MM/DD";

}  // namespace acp
