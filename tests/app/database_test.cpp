#include "app/database.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/scoped_env.h"

namespace acp {
namespace {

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

TEST(DemoDatabase, RefusesAScaleBelowOne) {
    EXPECT_EQ(createDemoDatabase("/tmp/never-written.sqlite", 0), "演示数据库的规模必须至少为 1");
}

}  // namespace
}  // namespace acp
