#include "app/cli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script_session.h"
#include "host/db/sqlite.h"
#include "host/runtime/text.h"
#include "host/runtime/version.h"
#include "tests/db/fixture.h"
#include "tests/scoped_env.h"
#include "tests/support/private_device.h"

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
        GbkText error;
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
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int status = runCli(static_cast<int>(argv.size()), argv.data());
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return status;
    }

    fs::path dir;
    std::string db, out, err;
};

TEST_F(Cli, AFailureOfSeveralLinesReachesTheConsoleLineByLine) {
    const std::string target = (dir / "no-such-folder" / "list.csv").string();
    const std::string script = file("export.acp", "open w_acp401\nclick cb_1\nexport dw_1 " + target + "\n");
    const std::string demo = (dir / "demo.sqlite").string();
    ASSERT_EQ(run({"demo-db", demo, "--scale", "1"}), 0) << err;
    EXPECT_EQ(run({"run", "--script", script, "--db", "sqlite:" + demo}), 1);
    EXPECT_EQ(err, "acp: " + script + ": line 3: 无法写入文件 " + target +
                       "。请检查文件夹是否存在、是否有写入权限、磁盘是否已满，或换一个文件名后重试。\n"
                       "  系统信息：No such file or directory\n");
}

TEST_F(Cli, AFailingScriptLineGivesStatusOneAndOneMessageNamingTheLine) {
    const std::string script = file("bad.acp", "# nothing open yet\nclose\n");
    const std::string trace = (dir / "trace.jsonl").string();
    EXPECT_EQ(run({"run", "--script", script, "--db", "sqlite:" + db, "--trace", trace}), 1);
    EXPECT_EQ(err, "acp: " + script + ": line 2: no window is open\n");
    std::ifstream in(trace);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line), (nlohmann::json{{"event", "start"},
                                                           {"version", std::string(versionNumber())},
                                                           {"commit", std::string(versionCommit())}}))
        << "a trace names the build first";
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line),
              (nlohmann::json{{"event", "error"}, {"line", 2}, {"message", "no window is open"}}));
}

TEST_F(Cli, ControlCharactersOfAFailingLineAreEscapedOnStderr) {
    const std::string script = file("odd.acp", "open \x1b]0;owned\x07w\n");
    EXPECT_EQ(run({"run", "--script", script, "--db", db}), 1);
    EXPECT_EQ(err, "acp: " + script + ": line 1: there is no window class \"\\x1b]0;owned\\x07w\"\n");
}

TEST_F(Cli, AScriptThatRunsToItsEndGivesStatusZero) {
    const std::string script = file("ok.acp", "# comments only\n\n");
    EXPECT_EQ(run({"run", "--script", script, "--db", db}), 0);
    EXPECT_EQ(err, "");
}

TEST_F(Cli, ATraceGoesOnlyWhereTheUserSaidAndALostLineFailsTheRun) {
    const std::string script = file("ok.acp", "# nothing to do\n");
    auto traceTo = [&](const std::string& trace) {
        return run({"run", "--script", script, "--db", "sqlite:" + db, "--trace", trace});
    };
    // A link planted at the trace's name is refused, its target left alone.
    const std::string victim = file("victim.txt", "keep");
    fs::create_symlink(victim, dir / "linked.jsonl");
    EXPECT_EQ(traceTo((dir / "linked.jsonl").string()), 2);
    EXPECT_NE(err.find("symbolic link"), std::string::npos) << err;
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    // A FIFO that nobody reads is refused at once instead of hanging the run.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(traceTo((dir / "fifo").string()), 2);
    // A device that takes no lines fails the run instead of losing them unseen.
    const fs::path full = dir / "full";
    if (test_support::makeFullDevice(full)) {
        EXPECT_EQ(traceTo(full.string()), 1);
        EXPECT_NE(err.find("cannot write the trace " + full.string()), std::string::npos) << err;
    }
}

TEST_F(Cli, AStateFileThatCannotBeUsedStopsTheRunWithStatusTwoAndTheReason) {
    const std::string script = file("ok.acp", "# nothing to do\n");
    fs::create_directories(dir / "state");
    EXPECT_EQ(run({"run", "--script", script, "--db", db, "--state", (dir / "state").string()}), 2);
    EXPECT_NE(err.find("cannot read the state file " + (dir / "state").string() + ": it is a folder"),
              std::string::npos)
        << err;
}

TEST_F(Cli, ADatabaseThatCannotBeUsedGivesStatusTwoAndNeverShowsAPassword) {
    const std::string script = file("ok.acp", "\n");
    EXPECT_EQ(run({"run", "--script", script, "--db", (dir / "missing.sqlite").string()}), 2);
    EXPECT_NE(err.find("missing.sqlite"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    EXPECT_EQ(run({"run", "--script", script, "--db", "tds://sa:Geheim99@db.example:1433/acc"}), 2);
    EXPECT_EQ(err, "acp: 数据库地址中不能写密码：请用环境变量 ACP_DB_PASSWORD 提供密码\n");
}

TEST_F(Cli, BadArgumentsGiveStatusTwoAndOneLineThatBeginsWithTheProgramsName) {
    const std::string missing = (dir / "none.acp").string();
    const std::vector<std::vector<std::string>> cases = {
        {"run"},                                                   // no --script
        {"run", "--script"},                                       // an option without its value
        {"--no-such-option"},                                      // an argument nobody takes
        {"run", "--script", missing, "--db", db},                  // a script that is not there
        {"demo-db", (dir / "d.sqlite").string(), "--scale", "0"},  // out of range
    };
    for (const auto& args : cases) {
        EXPECT_EQ(run(args), 2) << args.back();
        EXPECT_TRUE(err.starts_with("acp: ")) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_NE(err.find("--scale"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "d.sqlite"));
}

TEST_F(Cli, DemoDbWritesOnlyAnAbsentNameOrWithForceARegularFile) {
    const std::string victim = file("victim.sqlite", "keep");
    fs::create_directory(dir / "folder");
    fs::create_symlink(victim, dir / "link.sqlite");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const bool device = test_support::makeNullDevice(dir / "null");
    const auto before = [&] {
        std::vector<std::pair<std::string, fs::file_type>> entries;
        for (const auto& e : fs::directory_iterator(dir))
            entries.emplace_back(e.path().string(), e.symlink_status().type());
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    const auto standing = before();
    struct Case {
        const char* name;
        bool force;
        std::string says;
    };
    const Case refused[] = {
        {"folder", true, "这是一个文件夹。请给出文件夹中的一个文件名。\n  系统信息：Is a directory"},
        {"link.sqlite", true, "这是一个符号链接，不会被替换。"},
        {"fifo", true, "这不是普通文件（而是设备、管道或套接字），不会被替换。"},
        {"null", true, "这不是普通文件（而是设备、管道或套接字），不会被替换。"},
        {"victim.sqlite", false,
         "文件已经存在。若要用新的演示数据库替换它，请加 --force。\n  系统信息：File exists"},
    };
    for (const Case& c : refused) {
        if (std::string(c.name) == "null" && !device) continue;
        const std::string path = (dir / c.name).string();
        std::vector<std::string> args{"demo-db", path};
        if (c.force) args.push_back("--force");
        EXPECT_EQ(run(args), 2) << c.name;
        EXPECT_EQ(err.rfind("acp: 无法写入演示数据库 " + path + "：" + c.says, 0), 0) << err;
    }
    EXPECT_EQ(before(), standing) << "nothing was replaced, nothing left behind";
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    EXPECT_EQ(test::readFile(victim), "keep");

    ASSERT_EQ(run({"demo-db", victim, "--force"}), 0) << err;
    EXPECT_EQ(test::readFile(victim).substr(0, 16), std::string("SQLite format 3\0", 16));
    EXPECT_EQ(before(), standing);
}

#ifdef ACP_HAVE_DESKTOP
// Without a display the desktop says so before anything is written: no demo database appears.
TEST_F(Cli, TheDesktopWithoutADisplaySaysSoBeforeWritingTheDemoDatabase) {
    test::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        qpa("QT_QPA_PLATFORM", nullptr), data("XDG_DATA_HOME", dir.c_str()),
        config("XDG_CONFIG_HOME", dir.c_str());
    EXPECT_EQ(run({}), 2);
    EXPECT_TRUE(err.starts_with("acp: no display")) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(fs::exists(dir / "acp")) << "the demo database was written for a desktop that cannot open";
}
#endif

// What a command prints on stdout, trailing line break removed; "" when it fails.
std::string commandOutput(const std::string& command) {
    std::string text;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
        if (::pclose(p) != 0) text.clear();
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The version in the project's CMakeLists.txt.
std::string projectVersion() {
    const std::string lists = test::readFile(fs::path(ACP_SOURCE_DIR) / "CMakeLists.txt");
    std::smatch m;
    return std::regex_search(lists, m, std::regex(R"(project\(acp VERSION ([0-9.]+))")) ? m[1].str() : "";
}

TEST_F(Cli, VersionNamesTheReleaseTheCommitsSinceItAndTheCommitBuilt) {
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out, "acp " + versionText() + "\n");
    const std::string project = projectVersion(), number(versionNumber());
    ASSERT_FALSE(project.empty());
    EXPECT_TRUE(number == project || number.starts_with(project + "+")) << number;

    // Built from git, the commit is the checkout's (the build writes it anew each time); else none.
    const std::string git = "git -C '" + std::string(ACP_SOURCE_DIR) + "' ";
    const std::string head = commandOutput(git + "rev-parse --short=12 HEAD 2>/dev/null");
    if (!fs::exists(fs::path(ACP_SOURCE_DIR) / ".git")) {
        EXPECT_EQ(versionCommit(), "");
        EXPECT_EQ(number, project);
    } else if (!head.empty()) {
        EXPECT_EQ(versionCommit().substr(0, head.size()), head);
        EXPECT_EQ(versionText(), number + " (" + std::string(versionCommit()) + ")");
        // The last release tag is the project's version: a release tagged without it would leave
        // the builds of a tree without git data on the release before.
        const std::string tag =
            commandOutput(git + "describe --tags --abbrev=0 --match 'v[0-9]*' --exclude '*-*' 2>/dev/null");
        if (!tag.empty()) {
            EXPECT_EQ(tag, "v" + project);
        }
    }
}

// A new version needs its entry in the package's changelog and its release in the AppStream metadata.
TEST_F(Cli, ThePackageChangelogAndTheAppStreamReleasesStartWithTheProjectVersion) {
    const fs::path dist = fs::path(ACP_SOURCE_DIR) / "dist";
    const std::string changelog = test::readFile(dist / "changelog");
    EXPECT_TRUE(changelog.starts_with("acp (" + projectVersion() + ") ")) << changelog.substr(0, 40);
    const std::string metainfo = test::readFile(dist / "invalid.acp.acp.metainfo.xml");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(metainfo, m, std::regex(R"re(<release version="([^"]+)")re")));
    EXPECT_EQ(m[1].str(), projectVersion());
}

TEST_F(Cli, HelpAndTheManualPageShowEveryCommandAndOptionWithAnExample) {
    const std::string manual = std::regex_replace(test::readFile(fs::path(ACP_SOURCE_DIR) / "dist" / "acp.1"),
                                                  std::regex(R"(\\-)"), "-");
    ASSERT_FALSE(manual.empty());

    const std::regex option(R"(--[a-z][a-z-]*)");
    for (const std::string command : {"", "run", "demo-db"}) {
        std::vector<std::string> args;
        if (!command.empty()) args.push_back(command);
        args.push_back("--help");
        ASSERT_EQ(run(args), 0);
        const std::size_t examplesAt = out.find("Examples:");
        ASSERT_NE(examplesAt, std::string::npos) << out;
        const std::string options = out.substr(0, examplesAt), examples = out.substr(examplesAt);
        const std::string prefix = "acp " + (command.empty() ? "" : command + " ");
        int found = 0;
        for (std::sregex_iterator i(options.begin(), options.end(), option), end; i != end; ++i, ++found) {
            if (!command.empty() && i->str() == "--help") continue;  // the top help shows it for all
            EXPECT_NE(examples.find(i->str()), std::string::npos) << prefix << i->str() << " has no example";
            EXPECT_NE(manual.find(i->str()), std::string::npos) << i->str() << " is not in the manual";
        }
        EXPECT_GE(found, 2) << out;
        EXPECT_NE(examples.find(prefix), std::string::npos) << out;
        if (!command.empty()) {
            EXPECT_NE(manual.find(".SS " + command), std::string::npos) << command;
        }
    }
}

// The runner's own list of actions and checks: `acp run --help` and the README's Scripts section
// name every one.
TEST_F(Cli, TheRunHelpAndTheReadmeNameEveryActionAndCheck) {
    ASSERT_EQ(run({"run", "--help"}), 0);
    const std::string help = std::regex_replace(out, std::regex(R"(\s+)"), " ");
    const std::string readme = test::readFile(fs::path(ACP_SOURCE_DIR) / "README.md");
    const std::size_t section = readme.find("## Scripts");
    ASSERT_NE(section, std::string::npos);
    const std::string scripts = readme.substr(section, readme.find("\n## ", section + 1) - section);
    // The checks are one group in each: "expect focus|text|..." up to its closing mark.
    auto checks = [](const std::string& text, const std::string& open, char close) {
        const std::size_t at = text.find(open);
        return at == std::string::npos
                   ? std::string()
                   : "|" +
                         text.substr(at + open.size(),
                                     text.find(close, at + open.size()) - at - open.size()) +
                         "|";
    };
    const std::string helpChecks = checks(help, "(expect ", ')'),
                      readmeChecks = checks(scripts, "`expect ", '`');
    int actions = 0;
    for (const std::string& usage : ScriptRunner::actionUsages()) {
        std::istringstream words(usage);
        std::string name, second;
        words >> name >> second;
        if (name == "expect") {
            EXPECT_NE(helpChecks.find("|" + second + "|"), std::string::npos) << usage << " | " << helpChecks;
            EXPECT_NE(readmeChecks.find("|" + second + "|"), std::string::npos)
                << usage << " | " << readmeChecks;
            continue;
        }
        ++actions;
        EXPECT_TRUE(std::regex_search(help, std::regex("[ (]" + name + "[,)]"))) << usage;
        EXPECT_TRUE(scripts.find("`" + name + "`") != std::string::npos ||
                    scripts.find("`" + name + " ") != std::string::npos)
            << usage;
    }
    EXPECT_GT(actions, 10);
}

}  // namespace
}  // namespace acp
