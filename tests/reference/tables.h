#pragma once
// The raw rows of an accounting database file, read table by table with plain SELECTs of every
// column the inquiries read: what the reference model computes from. Texts stay GBK bytes, dates
// stay 'yyyy-mm-dd hh:mm:ss' texts (so they compare in time order), amounts are exact hundredths.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace acp::reference {

using Cents = std::int64_t;

struct Document {
    std::int64_t id = 0;
    std::string cdjh, ddjrq, cdwdm, csfbs;
    Cents nje = 0, nye = 0;
    std::int64_t npzid = 0, lqcbs = 0;
    std::string ckmdm;
};

struct Settlement {
    std::int64_t id = 0;
    std::string cdjlb, cdjh, csfbs, czcbs, djzrq;
    Cents njfje = 0, ndfje = 0;
    std::int64_t npzid = 0;
};

// A line of a general-ledger voucher, dated by its voucher.
struct LedgerLine {
    std::int64_t npzid = 0;
    std::string dpzrq, ckmdm;
    Cents njfje = 0, ndfje = 0;
};

struct Supplier {
    std::string code, name, cls;
};

struct SupplierClass {
    std::string code, description;
};

struct Tables {
    std::vector<Document> documents;      // both sides, in id order
    std::vector<Settlement> settlements;  // both sides and every status, in id order
    std::vector<Supplier> suppliers;      // in code order
    std::vector<SupplierClass> classes;   // in code order
    std::set<std::int64_t> vouchers;      // ids of gl_pz
    std::set<std::string> accounts;       // codes of gl_km
    std::vector<LedgerLine> ledgerLines;  // of every voucher, in voucher and line order
};

// Every row of the file's tables; throws std::runtime_error when the file cannot be read.
Tables load(const std::string& path);

}  // namespace acp::reference
