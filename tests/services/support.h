#pragma once
// What the services tests share: a presenter that runs each modal window by a queue of scripted
// actions, a recording trace, and a small database written per test.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/db/sqlite.h"
#include "host/runtime/controls.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/runtime/trace.h"

namespace acp::testing_services {

struct Shown {
    std::string caption, text;  // UTF-8
};

class TestPresenter : public Presenter {
  public:
    // Each modal run takes actions from the front until its window has closed.
    std::deque<std::function<void(Window&)>> actions;
    std::vector<std::string> modalRuns, sheets, closed, focus;
    std::vector<Shown> messages;
    std::vector<DataView*> printed;
    bool hung = false;  // a modal window outlived its actions

    void runModal(Window& w) override {
        modalRuns.push_back(w.className());
        while (!w.isClosed() && !actions.empty()) {
            auto action = std::move(actions.front());
            actions.pop_front();
            action(w);
        }
        if (!w.isClosed()) hung = true;
    }
    void showSheet(Window& w) override { sheets.push_back(w.className()); }
    void windowClosed(Window& w) override { closed.push_back(w.className()); }
    int messageBox(const GbkText& caption, const GbkText& text) override {
        messages.push_back({utf8(caption).str(), utf8(text).str()});
        return 1;
    }
    void focusChanged(Window& w, Control& c) override { focus.push_back(w.className() + "." + c.name()); }
    bool print(DataView& view, bool) override {
        printed.push_back(&view);
        return true;
    }
};

class RecordingTrace : public Trace {
  public:
    std::vector<nlohmann::json> events;
    void event(const nlohmann::json& e) override { events.push_back(e); }
    std::vector<nlohmann::json> of(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e.value("event", "") == kind) out.push_back(e);
        return out;
    }
};

// A control of the window under test, by name and class.
template <typename C>
C& control(Window& w, const std::string& name) {
    auto* c = dynamic_cast<C*>(w.control(name));
    if (!c) throw std::runtime_error("no control " + name);
    return *c;
}

// A session over an in-memory-free database file of the test's own.
class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        auto dir = std::filesystem::path(ACP_BINARY_DIR) / "services_tests";
        std::filesystem::create_directories(dir);
        path_ = (dir / (std::string(info->test_suite_name()) + "." + info->name() + ".sqlite")).string();
        GbkText error;
        writer_ = SqliteWriter::create(path_, error);
        ASSERT_TRUE(writer_) << utf8(error);
        session = std::make_unique<Session>(catalog, presenter);
        session->trace = &trace;
    }
    void TearDown() override {
        session.reset();
        db_.reset();
        writer_.reset();
        std::filesystem::remove(path_);
    }

    void exec(const std::string& sql, const Params& params = {}) {
        ASSERT_TRUE(writer_->exec(sql, params)) << sql << ": " << utf8(writer_->error());
    }
    void period(const char* first, const char* last) {
        exec("INSERT INTO acr_kjqj (cbs, dqsrq, djzrq) VALUES ('2', :a, :b)", {{"a", first}, {"b", last}});
    }
    // Opens the database read-only as sqlca, after the rows went in.
    void connect() {
        GbkText error;
        db_ = openSqliteReadOnly(path_, error);
        ASSERT_TRUE(db_) << utf8(error);
        session->sqlca = db_.get();
    }
    // Rows of a table, read through a fresh connection.
    long count(const std::string& table) {
        GbkText error;
        auto t = openSqliteReadOnly(path_, error);
        auto v = t->lookup("select count(*) from " + table, {}, ValueType::Long);
        return v && v->isLong() ? static_cast<long>(v->integer()) : -1;
    }

    Catalog catalog;
    TestPresenter presenter;
    RecordingTrace trace;
    std::unique_ptr<Session> session;

  private:
    std::string path_;
    std::unique_ptr<SqliteWriter> writer_;
    std::unique_ptr<Transaction> db_;
};

}  // namespace acp::testing_services
