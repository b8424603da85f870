#pragma once
// Fixed values of the ledger's criteria and the forms a month takes: six digits in the record,
// "yyyy/mm" in the dialog's boxes, "yyyy.mm" in the printed heading. Texts are GBK.
#include <optional>
#include <string>

namespace acp::ledger {

const std::string& supplierKind();       // 供应商
const std::string& supplierClassKind();  // 供应商分类
// The open upper end of a supplier-code range: the byte pair 0xFE 0xA0 six times.
const std::string& supplierUpperBound();
inline const std::string kSupplierLowerBound = " ";
const std::string& classLowerBound();  // 临时
const std::string& classUpperBound();  // 一级
inline const std::string kFirstMonth = "190001";
inline const std::string kLastMonth = "207906";

// A month box's text as six digits: characters 1-4 and 6-7 of the untrimmed text. A box that holds
// no month (null, blank, "none", "0000/00") gives `fallback`.
std::string monthFromBox(const std::optional<std::string>& boxText, const std::string& fallback);
// Six digits as a month box shows them ("yyyy/mm") and as the printed heading shows them ("yyyy.mm").
std::string monthForBox(const std::optional<std::string>& digits);
std::string monthForHeading(const std::optional<std::string>& digits);

}  // namespace acp::ledger
