// The script runner's --state file: what one run keeps, the next one reads back, and a file that is
// not a state file is refused rather than overwritten.
#include "app/criteria_file.h"

#include <gtest/gtest.h>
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

}  // namespace
}  // namespace acp
