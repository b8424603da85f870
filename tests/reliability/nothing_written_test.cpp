// Every inquiry and every command of it, with hostile texts in the dialogs and the query window: the
// run succeeds and the database file is byte-identical afterwards.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "host/db/sqlite.h"
#include "tests/reliability/reliability_fixture.h"

namespace acp::reliability {
namespace {

std::string readScript(const char* name) {
    std::ifstream in(std::filesystem::path(ACP_SOURCE_DIR) / "tests/reliability" / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(NothingWritten, EveryCommandOfTheThreeInquiriesLeavesTheDatabaseByteIdentical) {
    const auto path = test::buildFixture();
    const std::string before = test::readFile(path);
    const auto modified = std::filesystem::last_write_time(path);

    const std::string script = readScript("every_command.acp");
    ASSERT_FALSE(script.empty());
    ScriptResult r = runScript(script, path.string());
    ASSERT_EQ(r.exitCode, 0) << r.message;

    EXPECT_TRUE(test::readFile(path) == before) << "the database file changed";
    EXPECT_EQ(std::filesystem::last_write_time(path), modified);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(std::filesystem::exists(path.string() + suffix)) << suffix;

    // The run went through every window and command it names.
    std::set<std::string> opened;
    for (const auto& e : eventsOf(r, "open")) opened.insert(e["window"].get<std::string>());
    for (const char* w : {"w_acp401", "w_acp401_01", "w_acp401_02", "w_acr_popjs", "w_acr_poppz",
                          "w_sys_dwpreview", "w_acp402", "w_acp402_01", "w_sys_print_option", "w_sys_query",
                          "w_acp403", "w_acp403_01", "w_acp403_02"})
        EXPECT_TRUE(opened.count(w)) << w;
    EXPECT_GE(eventsOf(r, "retrieve").size(), 14u);
    EXPECT_EQ(eventsOf(r, "print").size(), 3u);
    // The hostile filters are refused with a message; the hostile preparer and balance are data.
    int refusedFilters = 0;
    for (const auto& m : messages(r)) refusedFilters += m.rfind("筛选条件有误", 0) == 0;
    EXPECT_EQ(refusedFilters, 3);
    EXPECT_TRUE(eventsOf(r, "error").empty());
}

}  // namespace
}  // namespace acp::reliability
