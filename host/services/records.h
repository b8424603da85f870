#pragma once
// Host structures exchanged between windows (object parameters of openings and closings).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/runtime/value.h"

namespace acp {

class DataView;

// Criteria of the payable documents inquiry. A fresh record has empty texts, zeros and 1900-01-01;
// nullopt stands for a null field.
struct us_acr401_01 {
    std::optional<std::string> zdr = std::string(), khdm1 = std::string(), khdm2 = std::string(),
                               djbhbegin = std::string(), djbhend = std::string();  // GBK
    std::optional<Decimal> djjebegin = Decimal(), djjeend = Decimal(), djyebegin = Decimal(),
                           djyeend = Decimal();
    std::optional<DateTime> djrqbegin = kNoDate, djrqend = kNoDate;
    std::optional<std::string> field11;  // carried, never read or written by the module
    long yzd = 0;
    std::optional<std::string> field13;
    long kg = 0;
    long qx = 0;
};

// Criteria of the supplier ledger and the balance report. A fresh record has empty texts and zeros.
struct us_acr402_01 {
    std::optional<std::string> dx = std::string(), dm1 = std::string(), dm2 = std::string(),
                               rq1 = std::string(), rq2 = std::string();
    long times = 0;
    long kg = 0;
    long qx = 0;
    std::optional<Decimal> ye1, ye2;
};

// What the preview and print-option windows receive.
struct us_preview_parameter {
    long i_datawindow_type = 1;
    DataView* dw_datawindow_name = nullptr;
    std::string s_datawindow_syntax;
    std::string s_string;
    std::string s_winname;
    std::string s_title;
    std::string s_modify;
};

// What wf_query receives: the data views to filter and sort and their initial filters.
struct us_sys_query {
    std::vector<DataView*> qs_dw;
    std::vector<std::string> qs_filter;
};

// The settlement pop-up's record.
struct us_acr_popjs {
    std::string cdjlb, cdjh, cdjrq, cdwdm, csfbs;
    std::optional<std::string> field5;  // not set by the module
    std::string cysd;
    std::optional<Decimal> ndjye;
    // The document's own id: of the documents sharing its number, the settlements are the one's
    // that owns them (none without it).
    std::optional<std::int64_t> id;
};

// The voucher pop-up's record: voucher ids, npzid shown first.
struct us_gld_read {
    std::vector<std::int64_t> id;  // id[0] is the host's element 1
    std::int64_t npzid = 0;
};

}  // namespace acp
