#pragma once
// The display patterns the module's views share.

namespace acp {

inline constexpr const char* kScreenAmount = "###,###,###,##0.00";
inline constexpr const char* kPrintAmount = "###,###,###.00";
inline constexpr const char* kDate = "YYYY/MM/DD";

}  // namespace acp
