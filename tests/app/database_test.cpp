#include "app/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/db/sqlite.h"
#include "host/runtime/text.h"
#include "tests/scoped_env.h"

namespace acp {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

TEST(DemoDatabasePlace, IsInTheXdgDataFolderElseUnderHome) {
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(defaultDemoPath(), "/data/xdg/acp/demo.sqlite");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(defaultDemoPath(), "/home/someone/.local/share/acp/demo.sqlite");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "relative/not/allowed");
        EXPECT_EQ(defaultDemoPath(), "/home/someone/.local/share/acp/demo.sqlite");
    }
}

TEST(DatabaseUrl, NamesASqliteFileWithOrWithoutItsPrefix) {
    std::string path;
    EXPECT_EQ(resolveDatabase("/tmp/x.sqlite", path), "");
    EXPECT_EQ(path, "/tmp/x.sqlite");
    EXPECT_EQ(resolveDatabase("sqlite:rel/y.sqlite", path), "");
    EXPECT_EQ(path, "rel/y.sqlite");
    EXPECT_NE(resolveDatabase("sqlite:", path), "");
}

TEST(DatabaseUrl, RefusesServerUrlsWithoutRepeatingThem) {
    std::string path;
    const Utf8 tds = resolveDatabase("tds://sa:s3cret@db.example:1433/acc", path);
    EXPECT_EQ(tds, "数据库地址中不能写密码：请用环境变量 ACP_DB_PASSWORD 提供密码");
    EXPECT_EQ(resolveDatabase("tds://acp@db.example:1433/acc", path), "");
    EXPECT_EQ(path, "tds://acp@db.example:1433/acc");
    const std::string other = resolveDatabase("odbc://u:s3cret@host/db", path).str();
    EXPECT_NE(other, "");
    EXPECT_EQ(other.find("s3cret"), std::string::npos);
}

// The demo database in the data folder is made again when an older acp wrote it (its stamp is
// not this schema's), and kept as it is otherwise.
TEST(DemoDatabase, AnOlderProgramsDemoIsMadeAgainAndACurrentOneKept) {
    const fs::path data = fs::temp_directory_path() / ("acp_demo_" + std::to_string(::getpid()));
    fs::remove_all(data);
    ScopedEnv xdg("XDG_DATA_HOME", data.c_str());
    std::string path;
    ASSERT_EQ(resolveDatabase("", path), "");
    ASSERT_TRUE(isCurrentDemoDatabase(path));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db, "PRAGMA user_version = 1; DROP VIEW v_acp_gl_lines", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    ASSERT_FALSE(isCurrentDemoDatabase(path));
    ASSERT_EQ(resolveDatabase("", path), "");
    EXPECT_TRUE(isCurrentDemoDatabase(path));
    GbkText error;
    EXPECT_NE(openSqliteReadOnly(path, error), nullptr) << utf8(error);
    const auto made = fs::last_write_time(path);
    ASSERT_EQ(resolveDatabase("", path), "");
    EXPECT_EQ(fs::last_write_time(path), made);
    EXPECT_FALSE(isCurrentDemoDatabase((data / "none.sqlite").string()));
    fs::remove_all(data);
}

TEST(DemoDatabase, RefusesAScaleBelowOne) {
    EXPECT_EQ(createDemoDatabase("/tmp/never-written.sqlite", 0), "演示数据库的规模必须至少为 1");
}

}  // namespace
}  // namespace acp
