// Secrets: a database password reaches the program only through ACP_DB_PASSWORD. A password written
// into --db is refused without being repeated; a failed login shows no part of the password in its
// message, the trace, the output or a left-over file.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "tests/reliability/reliability_fixture.h"
#include "tests/scoped_env.h"

namespace acp::reliability {
namespace {

constexpr const char* kPassword = "Secr3t-Pw!7";

using test::ScopedEnv;

struct CliRun {
    int status;
    std::string out;  // stdout and stderr together
};

CliRun cli(std::vector<std::string> args) {
    args.insert(args.begin(), "acp");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = runCli(static_cast<int>(argv.size()), argv.data());
    std::string out = ::testing::internal::GetCapturedStdout();
    out += ::testing::internal::GetCapturedStderr();
    return {status, out};
}

bool anyFileHolds(const std::filesystem::path& dir, const std::string& secret) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && test::readFile(entry.path()).find(secret) != std::string::npos)
            return true;
    return false;
}

TEST(Secrets, APasswordWrittenIntoTheDatabaseUrlIsRefusedWithoutBeingRepeated) {
    const auto dir = test::tempDir();
    const auto script = dir / "open.acp";
    std::ofstream(script) << "open w_acp401\n";
    const std::string urls[] = {
        std::string("tds://sa:") + kPassword + "@db.example/acc",
        std::string("tds://sa:") + kPassword + "@db.example:1433/acc",
        std::string("tds://sa:") + kPassword + "@@db.example/acc",  // an '@' in the password
        std::string("tds://sa:") + kPassword,                       // malformed after the password
        std::string("mysql://sa:") + kPassword + "@db.example/acc",
        std::string("sqlite://sa:") + kPassword + "@db.example/acc",
        std::string("TDS://sa:") + kPassword + "@db.example/acc",
    };
    for (const auto& url : urls) {
        const auto trace = dir / "trace.jsonl";
        CliRun r = cli({"run", "--script", script.string(), "--db", url, "--trace", trace.string()});
        EXPECT_EQ(r.status, 2) << url;
        EXPECT_FALSE(r.out.empty()) << url;
        EXPECT_EQ(r.out.find("Secr3t"), std::string::npos) << r.out;

        if (!url.starts_with("tds://")) continue;
        // In-process the runner takes a server URL as it is (anything else names a file).
        ScriptResult in = runScript("open w_acp401\n", url);
        EXPECT_EQ(in.exitCode, 2) << url;
        EXPECT_EQ(in.message.str().find("Secr3t"), std::string::npos) << in.message;
        EXPECT_TRUE(in.trace.empty());
    }
    EXPECT_FALSE(anyFileHolds(dir, "Secr3t"));
}

TEST(Secrets, AFailedLoginShowsNoPartOfThePasswordAndLeavesNoFileWithIt) {
    const auto dir = test::tempDir();
    const auto tmp = dir / "tmp";
    std::filesystem::create_directories(tmp);
    ScopedEnv password("ACP_DB_PASSWORD", kPassword);
    ScopedEnv tmpdir("TMPDIR", tmp.string().c_str());
    const auto script = dir / "open.acp";
    std::ofstream(script) << "open w_acp401\n";
    const auto trace = dir / "trace.jsonl";
    // Nothing listens on port 1: the login fails at once.
    const std::string url = "tds://sa@127.0.0.1:1/acc";
    CliRun r = cli({"run", "--script", script.string(), "--db", url, "--trace", trace.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("无法连接数据库"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Secr3t"), std::string::npos) << r.out;

    ScriptResult in = runScript("open w_acp401\n", url);
    EXPECT_EQ(in.exitCode, 2);
    EXPECT_EQ(in.message.str().find("Secr3t"), std::string::npos) << in.message;
    for (const auto& e : in.trace) EXPECT_EQ(e.dump().find("Secr3t"), std::string::npos);

    // The client library's settings file for the login is gone and nothing else holds the password.
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    EXPECT_FALSE(anyFileHolds(dir, "Secr3t"));
}

TEST(Secrets, TheCommandLineOffersNoWayToPassAPassword) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"run", "--help"}}) {
        CliRun r = cli(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("ACP_DB_PASSWORD"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("--password"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("--pw"), std::string::npos) << r.out;
    }
    // An option that does not exist, and what follows it, is not repeated.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"run", "--script", "x.acp", "--password", kPassword},
          {"run", "--script", "x.acp", kPassword},
          {"--db-password=" + std::string(kPassword)}}) {
        CliRun r = cli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find("--help"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Secr3t"), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace acp::reliability
