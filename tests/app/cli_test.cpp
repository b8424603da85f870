#include "app/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/db/sqlite.h"
#include "host/runtime/text.h"

namespace acp {
namespace {

namespace fs = std::filesystem;

// A folder with an empty accounting database (the schema, no rows) and a helper that runs acp's
// command line in-process, capturing what it writes to stderr.
class Cli : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("acp_cli_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        db = (dir / "empty.sqlite").string();
        std::string error;
        ASSERT_TRUE(SqliteWriter::create(db, error)) << utf8(error);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "acp");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStderr();
        int status = runCli(static_cast<int>(argv.size()), argv.data());
        err = testing::internal::GetCapturedStderr();
        return status;
    }

    fs::path dir;
    std::string db, err;
};

TEST_F(Cli, AFailingScriptLineGivesStatusOneAndOneMessageNamingTheLine) {
    const std::string script = file("bad.acp", "# nothing open yet\nclose\n");
    const std::string trace = (dir / "trace.jsonl").string();
    EXPECT_EQ(run({"run", "--script", script, "--db", "sqlite:" + db, "--trace", trace}), 1);
    EXPECT_EQ(err, "acp: " + script + ": line 2: no window is open\n");
    std::ifstream in(trace);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line),
              (nlohmann::json{{"event", "error"}, {"line", 2}, {"message", "no window is open"}}));
}

TEST_F(Cli, AScriptThatRunsToItsEndGivesStatusZero) {
    const std::string script = file("ok.acp", "# comments only\n\n");
    EXPECT_EQ(run({"run", "--script", script, "--db", db}), 0);
    EXPECT_EQ(err, "");
}

TEST_F(Cli, ADatabaseThatCannotBeUsedGivesStatusTwoAndNeverShowsAPassword) {
    const std::string script = file("ok.acp", "\n");
    EXPECT_EQ(run({"run", "--script", script, "--db", (dir / "missing.sqlite").string()}), 2);
    EXPECT_NE(err.find("missing.sqlite"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    EXPECT_EQ(run({"run", "--script", script, "--db", "tds://sa:Geheim99@db.example:1433/acc"}), 2);
    EXPECT_EQ(err, "acp: 数据库地址中不能写密码：请用环境变量 ACP_DB_PASSWORD 提供密码\n");
}

TEST_F(Cli, BadArgumentsGiveStatusTwo) {
    EXPECT_EQ(run({"run"}), 2);
    EXPECT_EQ(run({"run", "--script", (dir / "none.acp").string(), "--db", db}), 2);
    EXPECT_NE(err.find("cannot read the script"), std::string::npos) << err;
    EXPECT_EQ(run({"demo-db", (dir / "d.sqlite").string(), "--scale", "0"}), 2);
    EXPECT_FALSE(fs::exists(dir / "d.sqlite"));
}

}  // namespace
}  // namespace acp
