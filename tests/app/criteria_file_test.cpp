// The script runner's --state file: what one run keeps, the next one reads back, and a file that is
// not a state file (or anything else at its name) is refused and left as it is.
#include "app/criteria_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/runtime/text.h"

namespace acp {
namespace {

namespace fs = std::filesystem;

TEST(CriteriaFile, WhatOneRunKeepsTheNextReadsBack) {
    const fs::path path = fs::temp_directory_path() / ("acp_state_" + std::to_string(::getpid()) + ".json");
    fs::remove(path);
    {
        CriteriaFile first;
        ASSERT_EQ(first.load(path.string()), "") << "a missing file is an empty memory";
        EXPECT_TRUE(first.recall("w_acp403_01").empty());
        first.keep("w_acp403_01", {{"dx", gbk("供应商分类")}, {"dm1", gbk("外协")}, {"rq1", "2026/03"}});
        first.keep("w_acp401_01", {{"khdm1", "S001"}});
        EXPECT_EQ(first.error(), "");
    }
    CriteriaFile second;
    ASSERT_EQ(second.load(path.string()), "");
    EXPECT_EQ(second.recall("w_acp403_01"),
              (Criteria{{"dx", gbk("供应商分类")}, {"dm1", gbk("外协")}, {"rq1", "2026/03"}}));
    EXPECT_EQ(second.recall("w_acp401_01"), (Criteria{{"khdm1", "S001"}}));
    std::ofstream(path) << "not json";
    CriteriaFile third;
    EXPECT_NE(third.load(path.string()), "");
    fs::remove(path);
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CriteriaFile, AnythingButAStateFileAtItsNameIsRefusedAndLeftAsItIs) {
    const fs::path dir = fs::temp_directory_path() / ("acp_state_refused_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    const std::string valid = R"({"w_acp401_01": {"khdm1": "S001"}})";
    std::ofstream(dir / "target.json") << valid;
    fs::create_symlink(dir / "target.json", dir / "link.json");
    fs::create_symlink(dir / "nowhere.json", dir / "dangling.json");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += R"({"a":)";
    deep += R"("")" + std::string(10000, '}');
    std::ofstream(dir / "deep.json") << deep;
    std::ofstream(dir / "large.json")
        << R"({"w_acp401_01": {"khdm1": ")" << std::string(2 << 20, 'x') << R"("}})";
    std::ofstream(dir / "corrupt.json") << R"({"w_acp401_01": {"khdm1": "S0)";
    struct Case {
        const char* name;
        const char* why;
    } cases[] = {
        {"folder", "it is a folder"},
        {"link.json", "it is a symbolic link"},
        {"dangling.json", "it is a symbolic link"},
        {"fifo", "it is not a regular file"},
        {"deep.json", "it is nested deeper than"},
        {"large.json", "it is larger than 1024 KB"},
        {"corrupt.json", "is not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        const fs::file_type kind = fs::symlink_status(path).type();
        const std::string before = kind == fs::file_type::regular ? contents(path) : "";
        CriteriaFile file;
        const Utf8 error = file.load(path.string());
        EXPECT_NE(error.str().find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.str().find(c.why), std::string::npos) << error;
        // Nothing read, nothing written back.
        EXPECT_TRUE(file.recall("w_acp401_01").empty());
        file.keep("w_acp401_01", {{"khdm1", "S002"}});
        EXPECT_EQ(fs::symlink_status(path).type(), kind);
        if (kind == fs::file_type::regular) {
            EXPECT_EQ(contents(path), before);
        }
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.json"));
    EXPECT_EQ(contents(dir / "target.json"), valid);
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    EXPECT_FALSE(fs::exists(dir / "nowhere.json"));
    fs::remove_all(dir);
}

TEST(CriteriaFile, ALinkPlantedAfterTheRunStartedIsNotWrittenThrough) {
    const fs::path dir = fs::temp_directory_path() / ("acp_state_planted_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    CriteriaFile file;
    ASSERT_EQ(file.load((dir / "state.json").string()), "");
    std::ofstream(dir / "other.json") << "keep";
    fs::create_symlink(dir / "other.json", dir / "state.json");
    file.keep("w_acp401_01", {{"khdm1", "S001"}});
    EXPECT_NE(file.error().str().find("it is a symbolic link"), std::string::npos) << file.error();
    EXPECT_TRUE(fs::is_symlink(dir / "state.json"));
    EXPECT_EQ(contents(dir / "other.json"), "keep");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace acp
