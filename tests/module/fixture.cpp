/*
 * Gives each test a throwaway SQLite database, runs scripts against it and reads back the trace
 * they leave. SetUp creates the file and calls populate(), whose rows all pass through exec() and
 * one open writer. The first run() or finish() closes that writer, so rows have to be written
 * before it. The trace helpers share one filter: retrievals() and messages() both narrow the
 * result through events().
 */
#include "tests/module/fixture.h"

#include <algorithm>

#include "host/runtime/dataview/dataview.h"
#include "host/runtime/text.h"
#include "host/runtime/window.h"

namespace acp::testing_module {

void ModuleDb::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "module_tests";
    std::filesystem::create_directories(dir);
    std::string stem = std::string(info->test_suite_name()) + "." + info->name();
    // A name such as Typed/LedgerMonthBox would otherwise point into a directory that does not
    // exist.
    std::replace(stem.begin(), stem.end(), '/', '_');  // parameterised names
    path_ = (dir / (stem + ".sqlite")).string();
    // A run that ended before TearDown may have left its file, and its rows would mix with the new
    // ones.
    std::filesystem::remove(path_);
    GbkText error;
    writer_ = SqliteWriter::create(path_, error);
    ASSERT_TRUE(writer_) << utf8(error);
    populate();
}

void ModuleDb::TearDown() {
    // The writer lets go of the file before it is deleted; after a run it is already null and this
    // does nothing.
    writer_.reset();
    std::filesystem::remove(path_);
}

void ModuleDb::exec(const std::string& sql, const Params& params) {
    // Needs the open writer. A failed statement marks the test failed but returns only from here,
    // so the caller carries on.
    ASSERT_TRUE(writer_->exec(sql, params)) << sql << ": " << utf8(writer_->error());
}

void ModuleDb::supplierClass(const char* code, const char* description) {
    exec("INSERT INTO acr_gyslx (cgyslx, cgyslxsm) VALUES (:c, :d)",
         {{"c", gbk(code)}, {"d", gbk(description)}});
}

void ModuleDb::supplier(const char* code, const char* name, const char* cls) {
    // The code is bound without conversion to GBK, so it has to be plain ASCII.
    exec("INSERT INTO sysc12 (cgysdm, cgysmc, cgyslx) VALUES (:c, :n, :l)",
         {{"c", code}, {"n", gbk(name)}, {"l", gbk(cls)}});
}

void ModuleDb::document(long id, const char* cdjh, const char* date, const char* supplier, long amount) {
    // The amount fills both nje and nye; settlement() adds its own row and leaves nye as it was.
    exec(
        "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) "
        "VALUES (:id, :cdjh, :d, :s, :a, :a, '2')",
        {{"id", id}, {"cdjh", cdjh}, {"d", std::string(date) + " 00:00:00"}, {"s", supplier}, {"a", amount}});
}

void ModuleDb::settlement(const char* cdjh, const char* date, long debit) {
    exec(
        "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje, ndfje) "
        "VALUES ('PO', :cdjh, '2', '0', :d, :j, 0)",
        {{"cdjh", cdjh}, {"d", std::string(date) + " 00:00:00"}, {"j", debit}});
}

void ModuleDb::period(const char* first, const char* last) {
    exec("INSERT INTO acr_kjqj (cbs, dqsrq, djzrq) VALUES ('2', :a, :b)",
         {{"a", std::string(first) + " 00:00:00"}, {"b", std::string(last) + " 00:00:00"}});
    periodWritten_ = true;
}

void ModuleDb::finish() {
    // Later runs in the same test find the writer gone and reuse the file as it stands.
    if (!writer_) return;
    // Written through the writer, hence before the reset.
    if (!periodWritten_) period("2026-01-01", "2026-12-31");
    writer_.reset();
}

ScriptResult ModuleDb::run(const std::string& script, CriteriaMemory* criteria) {
    finish();
    return runScript(script, path_, criteria);
}

void TestPresenter::runModal(Window& window) {
    if (onModal) onModal(window);
    if (!window.isClosed()) window.closeWindow();
}

int TestPresenter::messageBox(const GbkText&, const GbkText& text) {
    messageTexts.push_back(text.str());
    return 1;
}

bool TestPresenter::print(DataView& view, bool) {
    printed.push_back(view.dataObject());
    return true;
}

Session& InProcessHost::start(const std::string& dbPath, Presenter& presenter) {
    // Only the first successful call uses dbPath; after a throw the next call prepares again.
    if (!prepared_) {
        const Utf8 error = host_.prepare(dbPath);
        if (!error.empty()) throw std::runtime_error(error.str());
        prepared_ = true;
    }
    return host_.start(presenter);
}

std::vector<nlohmann::json> events(const ScriptResult& r, const std::string& kind, const std::string& field,
                                   const std::string& value) {
    std::vector<nlohmann::json> found;
    for (const auto& e : r.trace)
        if (e.value("event", "") == kind && (field.empty() || e.value(field, "") == value))
            found.push_back(e);
    return found;
}

std::vector<nlohmann::json> retrievals(const ScriptResult& r, const std::string& view) {
    std::vector<nlohmann::json> args;
    for (const auto& e : events(r, "retrieve", "view", view)) args.push_back(e["args"]);
    return args;
}

nlohmann::json traced(const std::string& gbkBytes) {
    return {{"text", utf8(gbkBytes)}, {"gbk", hex(gbkBytes)}};
}

std::vector<std::string> messages(const ScriptResult& r) {
    std::vector<std::string> texts;
    for (const auto& e : events(r, "message")) texts.push_back(e["text"]["text"].get<std::string>());
    return texts;
}

std::string openSupplierBound() {
    // Twelve bytes; compared byte by byte, the leading 0xFE sorts after any ASCII code.
    return repeat("\xFE\xA0", 6);
}

}  // namespace acp::testing_module
