#pragma once
// The supplier balance report's accounting database and the in-process host its tests drive the
// windows with.
//
// The period is 2026. Suppliers and what the report shows for them over 2026/01..2026/12:
//   S001 华北钢材公司 (class 一级): opening 1,000.00, credit 500.00, debit 300.00, closing 1,200.00
//   S002 江南纸业     (class 普通): opening  -200.00, credit  50.00, debit   0.00, closing  -150.00
//   S003 东方电子     (class 临时): no movements, every amount 0.00
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/runtime/window.h"
#include "tests/module/fixture.h"

namespace acp::testing_balance {

using namespace testing_module;

class BalanceDb : public ModuleDb {
  protected:
    void populate() override {
        supplierClass("临时", "零星");
        supplierClass("普通", "常规");
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
        supplier("S002", "江南纸业", "普通");
        supplier("S003", "东方电子", "临时");
        document(1, "P001", "2025-12-10", "S001", 100000);
        document(2, "P002", "2026-03-05", "S001", 50000);
        settlement("P001", "2026-04-01", 30000);
        document(3, "P003", "2025-11-01", "S002", 10000);
        settlement("P003", "2025-11-20", 30000);
        document(4, "P004", "2026-02-01", "S002", 5000);
    }
};

// The module's windows in this process on the test database, without the script runner: a test
// plays the user's part in each modal window through presenter.onModal.
class BalanceHost : public BalanceDb {
  protected:
    Session& start() {
        finish();
        return host_.start(path_, presenter);
    }

    TestPresenter presenter;

  private:
    InProcessHost host_;
};

// The arguments of d_acp403_01 for a code range, months and bounds (bounds as exact decimal texts,
// null for none).
inline nlohmann::json reportArgs(const std::string& dx, const std::string& dm1, const std::string& dm2,
                                 const std::string& rq1, const std::string& rq2, const nlohmann::json& ye1,
                                 const nlohmann::json& ye2) {
    return nlohmann::json::array(
        {traced(dx), traced(dm1), traced(dm2), traced(rq1), traced(rq2), ye1, ye2, traced("2")});
}

// The report's open bounds: none.
inline const nlohmann::json kLowest = nullptr;
inline const nlohmann::json kHighest = nullptr;

}  // namespace acp::testing_balance
