#pragma once
// A small accounting database for the supplier balance report, written by each test into a file of
// its own, and helpers that read the trace of a script run.
//
// The period is 2026. Suppliers and what the report shows for them over 2026/01..2026/12:
//   S001 华北钢材公司 (class 一级): opening 1,000.00, credit 500.00, debit 300.00, closing 1,200.00
//   S002 江南纸业     (class 普通): opening  -200.00, credit  50.00, debit   0.00, closing  -150.00
//   S003 东方电子     (class 临时): no movements, every amount 0.00
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script_runner.h"
#include "host/db/sqlite.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/presenter.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/runtime/window.h"
#include "host/services/host_views.h"
#include "host/services/host_windows.h"
#include "module/dataviews/dataviews.h"
#include "module/supplier_balance/supplier_balance.h"

namespace acp::testing_balance {

class BalanceDb : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(ACP_BINARY_DIR) / "balance_tests";
        std::filesystem::create_directories(dir_);
        std::string file = std::string(info->test_suite_name()) + "." + info->name() + ".sqlite";
        std::replace(file.begin(), file.end(), '/', '_');  // parameterised tests
        path_ = (dir_ / file).string();
        std::string error;
        writer_ = SqliteWriter::create(path_, error);
        ASSERT_TRUE(writer_) << utf8(error);
        for (auto [code, name] : {std::pair{"临时", "临时"}, {"普通", "普通"}, {"一级", "一级"}})
            exec("INSERT INTO acr_gyslx (cgyslx, cgyslxsm) VALUES (:c, :n)",
                 {{"c", gbk(code)}, {"n", gbk(name)}});
        for (auto [code, name, cls] : {std::tuple{"S001", "华北钢材公司", "一级"},
                                       {"S002", "江南纸业", "普通"},
                                       {"S003", "东方电子", "临时"}})
            exec("INSERT INTO sysc12 (cgysdm, cgysmc, cgyslx) VALUES (:c, :n, :l)",
                 {{"c", code}, {"n", gbk(name)}, {"l", gbk(cls)}});
        document(1, "P001", "2025-12-10", "S001", 100000);
        document(2, "P002", "2026-03-05", "S001", 50000);
        settlement("P001", "2026-04-01", 30000);
        document(3, "P003", "2025-11-01", "S002", 10000);
        settlement("P003", "2025-11-20", 30000);
        document(4, "P004", "2026-02-01", "S002", 5000);
    }
    void TearDown() override {
        writer_.reset();
        std::filesystem::remove(path_);
    }

    void exec(const std::string& sql, const Params& params = {}) {
        ASSERT_TRUE(writer_->exec(sql, params)) << sql << ": " << utf8(writer_->error());
    }
    void period(const char* first, const char* last) {
        exec("INSERT INTO acr_kjqj (cbs, dqsrq, djzrq) VALUES ('2', :a, :b)",
             {{"a", std::string(first) + " 00:00:00"}, {"b", std::string(last) + " 00:00:00"}});
    }
    // A payable document: a credit of `amount` hundredths on its date.
    void document(long id, const char* cdjh, const char* date, const char* supplier, long amount) {
        exec(
            "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) "
            "VALUES (:id, :cdjh, :d, :s, :a, :a, '2')",
            {{"id", id},
             {"cdjh", cdjh},
             {"d", std::string(date) + " 00:00:00"},
             {"s", supplier},
             {"a", amount}});
    }
    // A payment of `debit` hundredths on the document `cdjh`.
    void settlement(const char* cdjh, const char* date, long debit) {
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje, ndfje) "
            "VALUES ('PO', :cdjh, '2', '0', :d, :j, 0)",
            {{"cdjh", cdjh}, {"d", std::string(date) + " 00:00:00"}, {"j", debit}});
    }
    // Closes the writer (the period is 2026 unless the test wrote its own), so readers see the file.
    void finish() {
        if (!writer_) return;
        if (!periodWritten_) period("2026-01-01", "2026-12-31");
        writer_.reset();
    }
    ScriptResult run(const std::string& script) {
        finish();
        return runScript(script, path_);
    }
    void ownPeriod(const char* first, const char* last) {
        period(first, last);
        periodWritten_ = true;
    }

    std::string path_;

  private:
    std::filesystem::path dir_;
    std::unique_ptr<SqliteWriter> writer_;
    bool periodWritten_ = false;
};

// The module's windows in this process on the test database, without the script runner: a test
// plays the user's part in each modal window through onModal; a modal window it leaves open is
// closed by its close box. Message boxes are recorded and acknowledged.
class BalanceHost : public BalanceDb, public Presenter {
  protected:
    Session& start() {
        finish();
        session_.reset();
        std::string error;
        db_ = openSqliteReadOnly(path_, error);
        EXPECT_TRUE(db_) << utf8(error);
        if (catalog_.find("d_acp403_01") == nullptr) {
            EXPECT_EQ(addModuleViews(catalog_), "");
            EXPECT_EQ(addHostViews(catalog_), "");
        }
        session_ = std::make_unique<Session>(catalog_, *this);
        session_->sqlca = db_.get();
        registerHostWindows(*session_);
        registerBalanceWindows(*session_);
        return *session_;
    }
    void TearDown() override {
        session_.reset();
        db_.reset();
        BalanceDb::TearDown();
    }

    void runModal(Window& window) override {
        if (onModal) onModal(window);
        if (!window.isClosed()) window.closeWindow();
    }
    void showSheet(Window&) override {}
    void windowClosed(Window&) override {}
    int messageBox(const std::string&, const std::string& text) override {
        messages.push_back(utf8(text));
        return 1;
    }
    void focusChanged(Window&, Control&) override {}
    bool print(DataView&, bool) override { return true; }

    std::function<void(Window&)> onModal;
    std::vector<std::string> messages;

  private:
    Catalog catalog_;
    std::unique_ptr<Transaction> db_;
    std::unique_ptr<Session> session_;
};

// The events of one kind, optionally only those whose `field` is `value`.
inline std::vector<nlohmann::json> events(const ScriptResult& r, const std::string& kind,
                                          const std::string& field = {}, const std::string& value = {}) {
    std::vector<nlohmann::json> found;
    for (const auto& e : r.trace)
        if (e.value("event", "") == kind && (field.empty() || e.value(field, "") == value))
            found.push_back(e);
    return found;
}

// The arguments of every retrieval of `view`, in order.
inline std::vector<nlohmann::json> retrievals(const ScriptResult& r, const std::string& view) {
    std::vector<nlohmann::json> args;
    for (const auto& e : events(r, "retrieve", "view", view)) args.push_back(e["args"]);
    return args;
}

// A text as the trace writes it.
inline nlohmann::json traced(const std::string& gbkBytes) {
    return {{"text", utf8(gbkBytes)}, {"gbk", hex(gbkBytes)}};
}

// The arguments of d_acp403_01 for a code range, months and bounds (bounds as exact decimal texts).
inline nlohmann::json reportArgs(const std::string& dx, const std::string& dm1, const std::string& dm2,
                                 const std::string& rq1, const std::string& rq2, const std::string& ye1,
                                 const std::string& ye2) {
    return nlohmann::json::array(
        {traced(dx), traced(dm1), traced(dm2), traced(rq1), traced(rq2), ye1, ye2, traced("2")});
}

// The report's open bounds.
inline constexpr const char* kLowest = "-999999999999.99";
inline constexpr const char* kHighest = "999999999999.99";

inline std::string supplierSentinel() {
    return repeat("\xFE\xA0", 6);
}

}  // namespace acp::testing_balance
