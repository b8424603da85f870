#pragma once
// What the module's tests share: an accounting database written by each test into a file of its
// own, and helpers that read the trace of a script run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host_setup.h"
#include "app/script_runner.h"
#include "host/db/sqlite.h"
#include "host/runtime/criteria_memory.h"
#include "host/runtime/presenter.h"

namespace acp::testing_module {

// A test's own database file. A fixture writes its rows in populate(); run() and finish() close the
// writer so that readers see the whole file, with the period 2026 unless the test wrote its own.
class ModuleDb : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    virtual void populate() {}

    void exec(const std::string& sql, const Params& params = {});
    // A supplier class with its description, and a supplier (texts in UTF-8). Descriptions unlike
    // their codes show a look-up that hands back the wrong column.
    void supplierClass(const char* code, const char* description);
    void supplier(const char* code, const char* name, const char* cls);
    // A payable document: a credit of `amount` hundredths on its date.
    void document(long id, const char* cdjh, const char* date, const char* supplier, long amount);
    // A payment of `debit` hundredths on the document `cdjh`.
    void settlement(const char* cdjh, const char* date, long debit);
    // The payables side's accounting period, "yyyy-mm-dd" to "yyyy-mm-dd".
    void period(const char* first, const char* last);
    void finish();
    ScriptResult run(const std::string& script, CriteriaMemory* criteria = nullptr);

    std::string path_;

  private:
    std::unique_ptr<SqliteWriter> writer_;
    bool periodWritten_ = false;
};

// Plays the user's part in an in-process session: each modal window is handed to onModal, and one
// it leaves open is closed by its close box. Message boxes are acknowledged; they and prints are
// recorded.
class TestPresenter : public Presenter {
  public:
    std::function<void(Window&)> onModal;
    std::vector<std::string> messageTexts;  // GBK
    std::vector<std::string> printed;       // data objects

    void runModal(Window& window) override;
    void showSheet(Window&) override {}
    void windowClosed(Window&) override {}
    int messageBox(const GbkText& caption, const GbkText& text) override;
    void focusChanged(Window&, Control&) override {}
    bool print(DataView& view, bool showCancelDialog) override;
};

// The module's windows in this process on a test database, without the script runner.
class InProcessHost {
  public:
    // A new session on the database at `dbPath` through `presenter`. The database is opened at the
    // first start; one that cannot be opened throws.
    Session& start(const std::string& dbPath, Presenter& presenter);

  private:
    Host host_;
    bool prepared_ = false;
};

// The events of one kind, optionally only those whose `field` is `value`.
std::vector<nlohmann::json> events(const ScriptResult& r, const std::string& kind,
                                   const std::string& field = {}, const std::string& value = {});
// The arguments of every retrieval of `view`, in order.
std::vector<nlohmann::json> retrievals(const ScriptResult& r, const std::string& view);
// A text as the trace writes it.
nlohmann::json traced(const std::string& gbkBytes);
// The texts of every message box, in order (UTF-8).
std::vector<std::string> messages(const ScriptResult& r);
// The open upper end of a supplier-code range as the dialogs store it.
std::string openSupplierBound();

}  // namespace acp::testing_module
