// The scheduled month-end example (dist/examples/month-end): the script run as the timer and cron
// run it, against the real program and a demo database, reading the workbooks it writes back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/database.h"
#include "tests/support/xlsx_cells.h"

namespace acp {
namespace {

namespace fs = std::filesystem;

class MonthEnd : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("acp_month_end_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        db = (dir / "demo.sqlite").string();
        ASSERT_TRUE(createDemoDatabase(db, 1).empty());
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    // Runs the example script with `args` (after its path) on the demo database; its exit status.
    int run(const std::string& args, const std::string& database = db) {
        const std::string command = "ACP='" + std::string(ACP_BINARY_DIR) + "/app/acp' ACP_DB='" + database +
                                    "' '" + ACP_SOURCE_DIR + "/dist/examples/month-end/acp-month-end' " +
                                    args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::vector<std::string> files(const fs::path& folder) {
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Each supplier's figure under the heading `label`, by the supplier's code (column A).
    static std::map<std::string, std::string> column(const fs::path& workbook, const std::string& label) {
        const auto cells = test_support::xlsxCells(workbook.string());
        std::string letter;
        for (const auto& [ref, cell] : cells)
            if (ref.size() == 2 && ref[1] == '1' && cell.value == label) letter = ref.substr(0, 1);
        std::map<std::string, std::string> figures;
        if (letter.empty()) return figures;
        for (int row = 2; cells.contains("A" + std::to_string(row)); ++row) {
            const std::string r = std::to_string(row);
            if (cells.contains(letter + r)) figures[cells.at("A" + r).value] = cells.at(letter + r).value;
        }
        return figures;
    }

    static inline fs::path dir;
    static inline std::string db;
};

TEST_F(MonthEnd, WritesTheMonthThatEndedLastAsADatedWorkbook) {
    struct Case {
        const char* args;
        std::vector<std::string> written;  // the folder's files after the run, in order
    };
    const fs::path out = dir / "reports";
    const Case cases[] = {
        {"--if-last-day out 2026-06-29", {}},  // cron's run on a day that ends no month
        {"--if-last-day out 2028-02-28", {}},  // a leap year's February goes on
        {"--if-last-day out 2026-06-30", {"supplier-balance-2026-06.xlsx"}},
        {"out 2026-08-03", {"supplier-balance-2026-06.xlsx", "supplier-balance-2026-07.xlsx"}},  // made up
        {"out 2027-01-05",
         {"supplier-balance-2026-06.xlsx", "supplier-balance-2026-07.xlsx",
          "supplier-balance-2026-12.xlsx"}},  // across the year's end
    };
    for (const Case& c : cases) {
        std::string args = c.args;
        args.replace(args.find("out"), 3, "'" + out.string() + "'");
        EXPECT_EQ(run(args), 0) << c.args;
        EXPECT_EQ(files(out), c.written) << c.args;
    }

    // Each month's report is its own: July opens on June's closing balances, and moves otherwise.
    const auto juneClosing = column(out / "supplier-balance-2026-06.xlsx", "期末余额");
    const auto julyOpening = column(out / "supplier-balance-2026-07.xlsx", "期初余额");
    ASSERT_GT(juneClosing.size(), 100u);
    EXPECT_EQ(julyOpening, juneClosing);
    EXPECT_NE(column(out / "supplier-balance-2026-07.xlsx", "借方金额"),
              column(out / "supplier-balance-2026-06.xlsx", "借方金额"));
}

TEST_F(MonthEnd, AFolderWithBlanksAndQuotesTakesTheWorkbookAndAFailureLeavesNothing) {
    const fs::path odd = dir / "month \"end\" \\ reports";
    EXPECT_EQ(run("'" + odd.string() + "' 2026-03-31"), 0);
    EXPECT_EQ(files(odd), std::vector<std::string>{"supplier-balance-2026-03.xlsx"});
    EXPECT_FALSE(column(odd / "supplier-balance-2026-03.xlsx", "期末余额").empty());

    const fs::path failed = dir / "failed";
    EXPECT_EQ(run("'" + failed.string() + "' 2026-03-31", (dir / "missing.sqlite").string()), 2);
    EXPECT_EQ(files(failed), std::vector<std::string>{}) << "no workbook, whole or partial";
    EXPECT_EQ(run("'" + failed.string() + "' 2026-03-31 extra"), 2);
}

}  // namespace
}  // namespace acp
