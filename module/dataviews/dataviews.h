#pragma once
// The module's data-view definitions, registered in the catalog by name.
#include <string>

#include "host/runtime/dataview/catalog.h"

namespace acp {

// Each returns "" or the first registration error.
Utf8 addPayablesViews(Catalog& catalog);        // d_acp401_*
Utf8 addLedgerViews(Catalog& catalog);          // d_acp402_*
Utf8 addBalanceViews(Catalog& catalog);         // d_acp403_*, d_acr400_02_02
Utf8 addAgingViews(Catalog& catalog);           // d_acp404_*
Utf8 addConsistencyViews(Catalog& catalog);     // d_acp405_*
Utf8 addReconciliationViews(Catalog& catalog);  // d_acp406_*
Utf8 addStatementViews(Catalog& catalog);       // d_acp407_*: statements and letters
Utf8 addModuleViews(Catalog& catalog);          // all of the above

// A rule of the consistency report: the code its view gives a row that breaks it (column cgz), its
// name (UTF-8) and whether the row's number (cdjh) is a payable document with a detail to open.
struct ConsistencyRule {
    const char* code;
    const char* name;
    bool isDocument;
};
inline constexpr ConsistencyRule kConsistencyRules[] = {
    {"1", "余额与结算不符", true},     // stored balance is not amount less valid settlements
    {"2", "结算单据不存在", false},    // a settlement of a document that does not exist
    {"3", "结算单据属应收", false},    // ... that exists on the receivable side only
    {"4", "凭证不存在", true},         // a document's voucher is missing
    {"5", "供应商不存在", false},      // a supplier code of the documents is not a supplier
    {"6", "单据号重复", true},         // another payable document has the same number
    {"7", "结算超过单据", true},       // the settlements take the document beyond nothing
    {"8", "结算凭证不存在", true},     // a settlement's voucher is missing (the row: its document)
    {"9", "结算早于单据", true},       // a settlement dated before its document
    {"A", "科目不存在", true},         // a document's account is not in the chart
    {"B", "非应付科目", true},         // ... is there but not a payable account
    {"C", "供应商类别为空", false},    // a supplier without a class
    {"D", "供应商类别不存在", false},  // a supplier whose class is not in the class table
};

}  // namespace acp
