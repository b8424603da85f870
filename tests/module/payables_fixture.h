/*
 * Builds the small database that the payables tests read, and turns short C++ records into rows of
 * the document table acpb11c and the settlement table acpb02. populate() supplies the accounting
 * period, the person and the suppliers that those rows refer to. A derived fixture runs
 * PayablesDb::SetUp() before its own add() calls, and finishes the database before reading it.
 */
#pragma once
// The payable documents inquiry's accounting database.
#include <gtest/gtest.h>

#include <string>

#include "host/runtime/text.h"
#include "tests/module/fixture.h"

namespace acp::testing_payables {

struct Document {
    long id;
    const char* cdjh;
    const char* ddjrq;  // "yyyy-mm-dd"
    const char* cdwdm;
    // A document of 100.00 with 40.00 still open is given as 10000, 4000.
    long nje, nye;  // hundredths
    // 0 stands for a document without a voucher.
    long npzid = 0;
    // "2" puts the document on the payable side, "1" on the receivable side.
    const char* csfbs = "2";
    const char* czdr = "Z01";
    long lqcbs = 0;
};

struct Settlement {
    const char* cdjlb;
    const char* cdjh;
    const char* csfbs;
    long npzid;
    const char* djzrq;
    // A record with "1" is left out by the voucher views.
    const char* czcbs = "0";
};

using namespace testing_module;

class PayablesDb : public ModuleDb {
  protected:
    void populate() override {
        period("2024-01-01", "2024-12-31");
        exec("INSERT INTO bm_gr (cgrdm, cgrmc, cgrlbdm) VALUES ('Z01', :n, '11')", {{"n", "王芳"_gbk}});
        exec("INSERT INTO sys_czy (czdr, cczymc) VALUES ('Z01', :n)", {{"n", "王芳"_gbk}});
        supplier("S001", "华北钢材公司", "01");
        supplier("S002", "江南纸业", "01");
    }

    void add(const Document& d) {
        exec(
            "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, czymc, ckmdm, nje, nye, czdr, npzid, csfbs, lqcbs) "
            "VALUES (:id, :cdjh, :ddjrq, :cdwdm, '', '2121', :nje, :nye, :czdr, :npzid, :csfbs, :lqcbs)",
            {{"id", d.id},
             {"cdjh", d.cdjh},
             {"ddjrq", std::string(d.ddjrq) + " 00:00:00"},
             {"cdwdm", d.cdwdm},
             {"nje", d.nje},
             {"nye", d.nye},
             {"czdr", d.czdr},
             {"npzid", d.npzid},
             {"csfbs", d.csfbs},
             {"lqcbs", d.lqcbs}});
    }
    void add(const Settlement& s) {
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, npzid, djzrq) "
            "VALUES (:cdjlb, :cdjh, :csfbs, :czcbs, :npzid, :djzrq)",
            {{"cdjlb", s.cdjlb},
             {"cdjh", s.cdjh},
             {"csfbs", s.csfbs},
             {"czcbs", s.czcbs},
             {"npzid", s.npzid},
             {"djzrq", std::string(s.djzrq) + " 00:00:00"}});
    }
};

}  // namespace acp::testing_payables
