/*
 * Supplies the GBK texts and code bounds of the criteria and converts months between the record,
 * the boxes and the heading. Each text is built on the first call and returned by reference
 * afterwards. The month conversions cut by character position and do not check for digits.
 */
#include "module/supplier_ledger/ledger_criteria.h"

#include "host/runtime/text.h"

namespace acp::ledger {

const std::string& supplierKind() {
    static const std::string s = "供应商"_gbk;
    return s;
}

const std::string& supplierClassKind() {
    static const std::string s = "供应商分类"_gbk;
    return s;
}

const std::string& supplierUpperBound() {
    static const std::string s = repeat("\xFE\xA0", 6);
    return s;
}

const std::string& classLowerBound() {
    static const std::string s = "临时"_gbk;
    return s;
}

const std::string& classUpperBound() {
    static const std::string s = "一级"_gbk;
    return s;
}

std::string monthFromBox(const std::optional<std::string>& boxText, const std::string& fallback) {
    if (!boxText) return fallback;
    const std::string trimmed = trim(*boxText);
    if (trimmed.empty() || trimmed == "none" || trimmed == "0000/00") return fallback;
    // "2026/06" gives "202606"; character 5, the separator, is skipped whatever it is.
    return left(*boxText, 4) + mid(*boxText, 6, 2);
}

namespace {
std::string splitMonth(const std::optional<std::string>& digits, const char* separator) {
    const std::string d = digits.value_or(std::string());
    // "202606" with "." gives "2026.06"; a null month leaves the bare separator.
    return left(d, 4) + separator + mid(d, 5, 2);
}
}  // namespace

std::string monthForBox(const std::optional<std::string>& digits) {
    return splitMonth(digits, "/");
}

std::string monthForHeading(const std::optional<std::string>& digits) {
    return splitMonth(digits, ".");
}

}  // namespace acp::ledger
