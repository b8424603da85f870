#pragma once
// A small accounting database for the payable documents inquiry, written by each test into a file
// of its own, and helpers that read the trace of a script run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script_runner.h"
#include "host/db/sqlite.h"
#include "host/runtime/text.h"

namespace acp::testing_payables {

struct Document {
    long id;
    const char* cdjh;
    const char* ddjrq;  // "yyyy-mm-dd"
    const char* cdwdm;
    long nje, nye;  // hundredths
    long npzid = 0;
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
    const char* czcbs = "0";
};

class PayablesDb : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(ACP_BINARY_DIR) / "payables_tests";
        std::filesystem::create_directories(dir_);
        std::string file = std::string(info->test_suite_name()) + "." + info->name() + ".sqlite";
        std::replace(file.begin(), file.end(), '/', '_');  // parameterised tests carry slashes
        path_ = (dir_ / file).string();
        std::string error;
        writer_ = SqliteWriter::create(path_, error);
        ASSERT_TRUE(writer_) << utf8(error);
        exec(
            "INSERT INTO acr_kjqj (cbs, dqsrq, djzrq) VALUES ('2', '2024-01-01 00:00:00', '2024-12-31 "
            "00:00:00')");
        exec("INSERT INTO bm_gr (cgrdm, cgrmc, cgrlbdm) VALUES ('Z01', :n, '11')", {{"n", "王芳"_gbk}});
        exec("INSERT INTO sys_czy (czdr, cczymc) VALUES ('Z01', :n)", {{"n", "王芳"_gbk}});
        for (auto [code, name] : {std::pair{"S001", "华北钢材公司"}, {"S002", "江南纸业"}})
            exec("INSERT INTO sysc12 (cgysdm, cgysmc, cgyslx) VALUES (:c, :n, '01')",
                 {{"c", code}, {"n", gbk(name)}});
    }
    void TearDown() override {
        writer_.reset();
        std::filesystem::remove(path_);
    }

    void exec(const std::string& sql, const Params& params = {}) {
        ASSERT_TRUE(writer_->exec(sql, params)) << sql << ": " << utf8(writer_->error());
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
    // Closes the writer, so readers see a complete file.
    void finish() { writer_.reset(); }
    ScriptResult run(const std::string& script) {
        finish();
        return runScript(script, path_);
    }

    std::string path_;

  private:
    std::filesystem::path dir_;
    std::unique_ptr<SqliteWriter> writer_;
};

// The events of one kind, optionally only those naming `view` or `window`.
inline std::vector<nlohmann::json> events(const ScriptResult& r, const std::string& kind,
                                          const std::string& field = {}, const std::string& value = {}) {
    std::vector<nlohmann::json> found;
    for (const auto& e : r.trace)
        if (e.value("event", "") == kind && (field.empty() || e.value(field, "") == value))
            found.push_back(e);
    return found;
}

}  // namespace acp::testing_payables
