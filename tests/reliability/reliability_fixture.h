#pragma once
// What the reliability tests share: a small accounting database per test, its bytes before and
// after, and the script runner driven in-process, optionally over a decorated sqlca.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host_setup.h"
#include "app/script_runner.h"
#include "app/script_session.h"
#include "host/runtime/text.h"
#include "tests/db/fixture.h"

namespace acp::reliability {

// Replaces sqlca for one run: gets the backend's transaction, returns the one the windows use.
using Wrap = std::function<Transaction*(Transaction& real)>;

inline ScriptResult runWith(const std::string& script, const std::string& dbPath, const Wrap& wrap = {}) {
    ScriptRunner runner;
    Host host;
    if (Utf8 error = host.prepare(dbPath); !error.empty()) {
        ScriptResult failed;
        failed.exitCode = 2;
        failed.message = error;
        return failed;
    }
    Session& session = host.start(runner.presenter());
    if (wrap) session.sqlca = wrap(*session.sqlca);
    return runner.run(script, session);
}

inline std::vector<nlohmann::json> eventsOf(const ScriptResult& r, const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (const auto& e : r.trace)
        if (e.value("event", "") == kind) out.push_back(e);
    return out;
}

// The first retrieval of `view`; null when there was none.
inline nlohmann::json firstRetrieve(const ScriptResult& r, const std::string& view) {
    for (const auto& e : eventsOf(r, "retrieve"))
        if (e.value("view", "") == view) return e;
    return nullptr;
}

// The texts (UTF-8) of the message boxes shown.
inline std::vector<std::string> messages(const ScriptResult& r) {
    std::vector<std::string> out;
    for (const auto& e : eventsOf(r, "message")) out.push_back(e.at("text").at("text").get<std::string>());
    return out;
}

// A fixture database of the test's own, and its bytes as written.
class ReliabilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db = test::buildFixture();
        original = test::readFile(db);
        ASSERT_FALSE(original.empty());
    }
    void expectUnchanged() const {
        EXPECT_TRUE(test::readFile(db) == original) << "the database file changed";
        EXPECT_FALSE(std::filesystem::exists(db.string() + "-journal"));
        EXPECT_FALSE(std::filesystem::exists(db.string() + "-wal"));
    }
    std::filesystem::path db;
    std::string original;
};

}  // namespace acp::reliability
