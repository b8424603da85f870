#pragma once
// The supplier ledger's accounting database and what its tests drive the windows with.
//
// The period is 2026. Movements (credit = a payable document, debit = a settlement):
//   S001 华北钢材公司 (class 一级): 2026/01 credit 1,000.00; 2026/02 debit 400.00; 2026/03 credit 500.00
//   S002 江南纸业     (class 外协): 2026/01 credit 300.00 and debit 300.00
//   S003 东方电子     (class 临时): none
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/runtime/text.h"
#include "host/runtime/window.h"
#include "tests/module/fixture.h"

namespace acp::testing_ledger {

using namespace testing_module;

class LedgerDb : public ModuleDb {
  protected:
    void populate() override {
        supplierClass("临时", "零星");
        supplierClass("外协", "加工");
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
        supplier("S002", "江南纸业", "外协");
        supplier("S003", "东方电子", "临时");
        document(1, "P001", "2026-01-10", "S001", 100000);
        settlement("P001", "2026-02-15", 40000);
        document(2, "P002", "2026-03-05", "S001", 50000);
        document(3, "P003", "2026-01-20", "S002", 30000);
        settlement("P003", "2026-01-25", 30000);
    }
};

// The six text arguments of the ledger's retrieval.
inline nlohmann::json ledgerArgs(const std::string& dx, const std::string& dm1, const std::string& dm2,
                                 const std::string& rq1, const std::string& rq2) {
    return nlohmann::json::array(
        {traced(dx), traced(dm1), traced(dm2), traced(rq1), traced(rq2), traced("2")});
}

// Drives the windows from C++ where a script cannot look: each modal window runs the next queued
// step, which must close it.
class StepPresenter : public TestPresenter {
  public:
    std::deque<std::function<void(Window&)>> steps;
    std::string failure;

    StepPresenter() {
        onModal = [this](Window& window) {
            if (steps.empty()) {
                failure = "no step for the modal window " + window.className();
                return;
            }
            auto step = std::move(steps.front());
            steps.pop_front();
            step(window);
            if (!window.isClosed() && failure.empty())
                failure = "the step left " + window.className() + " open";
        };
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
        return host.start(path_, presenter);
    }

    StepPresenter presenter;
    InProcessHost host;
};

}  // namespace acp::testing_ledger
