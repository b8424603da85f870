#pragma once
// A small accounting database for the supplier ledger, written by each test into a file of its own,
// and helpers that read the trace of a script run.
//
// The period is 2026. Movements (credit = a payable document, debit = a settlement):
//   S001 华北钢材公司 (class 一级): 2026/01 credit 1,000.00; 2026/02 debit 400.00; 2026/03 credit 500.00
//   S002 江南纸业     (class 外协): 2026/01 credit 300.00 and debit 300.00
//   S003 东方电子     (class 临时): none
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script_runner.h"
#include "host/db/sqlite.h"
#include "host/runtime/text.h"

namespace acp::testing_ledger {

class LedgerDb : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(ACP_BINARY_DIR) / "ledger_tests";
        std::filesystem::create_directories(dir_);
        std::string stem = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(stem.begin(), stem.end(), '/', '_');  // parameterised names
        path_ = (dir_ / (stem + ".sqlite")).string();
        std::filesystem::remove(path_);
        std::string error;
        writer_ = SqliteWriter::create(path_, error);
        ASSERT_TRUE(writer_) << utf8(error);
        for (const char* cls : {"临时", "外协", "一级"})
            exec("INSERT INTO acr_gyslx (cgyslx, cgyslxsm) VALUES (:c, :c)", {{"c", gbk(cls)}});
        for (auto [code, name, cls] : {std::tuple{"S001", "华北钢材公司", "一级"},
                                       {"S002", "江南纸业", "外协"},
                                       {"S003", "东方电子", "临时"}})
            exec("INSERT INTO sysc12 (cgysdm, cgysmc, cgyslx) VALUES (:c, :n, :l)",
                 {{"c", code}, {"n", gbk(name)}, {"l", gbk(cls)}});
        document(1, "P001", "2026-01-10", "S001", 100000);
        settlement("P001", "2026-02-15", 40000);
        document(2, "P002", "2026-03-05", "S001", 50000);
        document(3, "P003", "2026-01-20", "S002", 30000);
        settlement("P003", "2026-01-25", 30000);
    }
    void TearDown() override {
        writer_.reset();
        std::filesystem::remove(path_);
    }

    void exec(const std::string& sql, const Params& params = {}) {
        ASSERT_TRUE(writer_->exec(sql, params)) << sql << ": " << utf8(writer_->error());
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
    void period(const char* first, const char* last) {
        exec("INSERT INTO acr_kjqj (cbs, dqsrq, djzrq) VALUES ('2', :a, :b)",
             {{"a", std::string(first) + " 00:00:00"}, {"b", std::string(last) + " 00:00:00"}});
        periodWritten_ = true;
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

    std::string path_;

  private:
    std::filesystem::path dir_;
    std::unique_ptr<SqliteWriter> writer_;
    bool periodWritten_ = false;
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

// The six text arguments of the ledger's retrieval.
inline nlohmann::json ledgerArgs(const std::string& dx, const std::string& dm1, const std::string& dm2,
                                 const std::string& rq1, const std::string& rq2) {
    return nlohmann::json::array(
        {traced(dx), traced(dm1), traced(dm2), traced(rq1), traced(rq2), traced("2")});
}

// The texts of every message box, in order (UTF-8).
inline std::vector<std::string> messages(const ScriptResult& r) {
    std::vector<std::string> texts;
    for (const auto& e : events(r, "message")) texts.push_back(e["text"]["text"].get<std::string>());
    return texts;
}

inline std::string openSupplierBound() {
    return repeat("\xFE\xA0", 6);
}

}  // namespace acp::testing_ledger

#include <deque>
#include <functional>

#include "app/host_setup.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/presenter.h"

namespace acp::testing_ledger {

// Drives the windows from C++ where a script cannot look: each modal window runs the next queued
// step, which must close it; message boxes and prints are recorded.
class StepPresenter : public Presenter {
  public:
    std::deque<std::function<void(Window&)>> steps;
    std::vector<std::string> messageTexts;  // GBK
    std::vector<std::string> printed;       // data objects
    std::string failure;

    void runModal(Window& window) override {
        if (steps.empty()) {
            failure = "no step for the modal window " + window.className();
        } else {
            auto step = std::move(steps.front());
            steps.pop_front();
            step(window);
        }
        if (!window.isClosed()) {
            if (failure.empty()) failure = "the step left " + window.className() + " open";
            window.closeWindow();
        }
    }
    void showSheet(Window&) override {}
    void windowClosed(Window&) override {}
    int messageBox(const std::string&, const std::string& text) override {
        messageTexts.push_back(text);
        return 1;
    }
    void focusChanged(Window&, Control&) override {}
    bool print(DataView& view, bool) override {
        printed.push_back(view.dataObject());
        return true;
    }
};

// The named control of a window as its class.
template <typename T>
T& controlOf(Window& w, const std::string& name) {
    auto* c = dynamic_cast<T*>(w.control(name));
    if (!c) throw std::runtime_error("no control " + name + " in " + w.className());
    return *c;
}

class LedgerHost : public LedgerDb {
  protected:
    Session& start() {
        finish();
        const std::string error = host.prepare(path_);
        if (!error.empty()) throw std::runtime_error(error);
        return host.start(presenter);
    }

    StepPresenter presenter;
    Host host;
};

}  // namespace acp::testing_ledger
