// Database faults: a database that cannot be opened, and faults while the windows run (an error in
// the middle of a retrieval, a file locked by another connection, damaged, truncated, a table gone).
// Each shows the database's text in a message box, leaves the window usable, and once the fault is
// gone the next retrieval works. The file is never written.
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/reliability/faulty_transaction.h"
#include "tests/reliability/reliability_fixture.h"

namespace acp::reliability {
namespace {

struct Inquiry {
    const char* window;
    const char* ok;         // the OK button of its dialog
    const char* procedure;  // behind its list
    int rows;               // of the fixture's default range
};
const Inquiry kInquiries[] = {
    {"w_acp401", "cb_1", "pr_acr401_01", 7},
    {"w_acp402", "st_6", "pr_acr402_01", 13},
    {"w_acp403", "st_6", "pr_acr403_01", 4},
};

// Opens the inquiry (the first retrieval meets the fault), requeries once the fault is gone.
std::string faultThenRequery(const Inquiry& q) {
    const std::string w = q.window, ok = q.ok;
    return "open " + w + "\nclick " + ok + "\nexpect window " + w + "\nmenu 1\nclick " + ok +
           "\nexpect window " + w + "\nexpect rows dw_1 " + std::to_string(q.rows) +
           "\nclose\nexpect window \"\"\n";
}

// The message of a list that could not be read (UTF-8): what happened and what to do, then the
// database's own text.
std::string listFailed(const std::string& databaseText) {
    return "读取数据失败，列表已清空。请重新查询；仍然失败时请联系系统管理员。\n数据库信息：" + databaseText;
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Overwrites the file's bytes in place (same size, same inode, as a damaged disk or copy would).
void overwrite(const std::filesystem::path& p, char fill) {
    const auto size = std::filesystem::file_size(p);
    std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(0);
    out << std::string(size, fill);
}

using test::runSql;

class DatabaseFaultTest : public ReliabilityTest {
  protected:
    // Runs `script` with a FaultyTransaction as sqlca, `arm` setting it up.
    ScriptResult run(const std::string& script, const std::function<void(FaultyTransaction&)>& arm) {
        std::unique_ptr<FaultyTransaction> faulty;
        ScriptResult r = runWith(script, db.string(), [&](Transaction& real) {
            faulty = std::make_unique<FaultyTransaction>(real);
            arm(*faulty);
            return faulty.get();
        });
        EXPECT_EQ(r.exitCode, 0) << r.message << "\n" << script;
        return r;
    }
    // Calls `onFirst` before the first call of `procedure` and `onSecond` before the statement after it:
    // the fault lasts for that one retrieval.
    static std::function<void(FaultyTransaction&)> around(const std::string& procedure,
                                                          std::function<void()> onFirst,
                                                          std::function<void()> onSecond) {
        return [=](FaultyTransaction& t) {
            auto state = std::make_shared<int>(0);  // 0 before, 1 during, 2 after the fault
            t.before = [=](const std::string& statement) {
                if (*state == 0 && statement == procedure) {
                    *state = 1;
                    onFirst();
                } else if (*state == 1) {
                    *state = 2;
                    onSecond();
                }
            };
        };
    }
};

TEST_F(DatabaseFaultTest, ADatabaseThatCannotBeOpenedIsNamedWithItsReason) {
    const auto dir = db.parent_path();
    const auto notDatabase = dir / "garbage.sqlite";
    writeFile(notDatabase, std::string(8192, 'x'));
    const auto empty = dir / "empty.sqlite";
    writeFile(empty, "");
    const auto headerOnly = dir / "header.sqlite";
    writeFile(headerOnly, original.substr(0, 100) + std::string(original.size() - 100, '\x5a'));
    const auto noView = dir / "noview.sqlite";
    std::filesystem::copy_file(db, noView);
    runSql(noView, "DROP VIEW v_acr_gyslx");
    // The objects that only some windows read, and a column.
    const auto partial = dir / "partial.sqlite";
    std::filesystem::copy_file(db, partial);
    runSql(
        partial,
        "DROP VIEW v_acp_gl_lines; DROP TABLE gl_km; DROP TABLE gl_pz; DROP TABLE sys_czy; DROP VIEW "
        "v_bm_gr_grlb; DROP TABLE bm_gr; "
        "DROP VIEW v_acr_gyslx; DROP TABLE acr_gyslx; DROP TABLE acr_kjqj; ALTER TABLE gl_pzmx DROP COLUMN "
        "czymc");
    const auto brokenView = dir / "brokenview.sqlite";
    std::filesystem::copy_file(db, brokenView);
    runSql(brokenView, "DROP TABLE acr_gyslx");
    const auto fifo = dir / "pipe.sqlite";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string path;
        const char* reason;  // UTF-8, part of the message
    } cases[] = {
        {(dir / "missing.sqlite").string(), "文件不存在"},
        {dir.string(), "不是数据库文件"},   // a folder
        {fifo.string(), "不是数据库文件"},  // no writer: opening it would wait for ever
        {"/dev/null", "不是数据库文件"},
        {notDatabase.string(), "不是数据库文件"},
        {empty.string(), "缺少表或视图"},
        {headerOnly.string(), "无法打开数据库"},
        {noView.string(), "v_acr_gyslx"},
        {partial.string(),
         "缺少表或视图：acr_gyslx、v_acr_gyslx、bm_gr、v_bm_gr_grlb、gl_km、sys_czy、gl_pz、v_acp_gl_lines、"
         "acr_kjqj；缺少列："
         "gl_pzmx.czymc"},
        {brokenView.string(),
         "缺少表或视图：acr_gyslx；无法读取：v_acr_gyslx（no such table: main.acr_gyslx）"},
        {"", "没有指定数据库文件"},
    };
    for (const auto& c : cases) {
        ScriptResult r = runScript("open w_acp401\n", c.path);
        EXPECT_EQ(r.exitCode, 2) << c.path;
        EXPECT_NE(r.message.str().find("无法打开数据库"), std::string::npos) << r.message;
        EXPECT_NE(r.message.str().find(c.reason), std::string::npos) << r.message;
        EXPECT_TRUE(r.trace.empty()) << c.path;
    }
    expectUnchanged();
}

TEST_F(DatabaseFaultTest, AnErrorInTheMiddleOfARetrievalIsShownAndTheNextRetrievalWorks) {
    for (const auto& q : kInquiries) {
        ScriptResult r = run(faultThenRequery(q), [&](FaultyTransaction& t) {
            t.failProcedure = q.procedure;
            t.failAfterRows = 2;
        });
        EXPECT_EQ(messages(r), std::vector<std::string>{listFailed("读取第 3 行时连接中断")}) << q.window;
        for (const auto& m : eventsOf(r, "message")) EXPECT_EQ(m["caption"]["text"], "提示");
        std::size_t lists = 0;
        for (const auto& e : eventsOf(r, "retrieve")) lists += e.value("control", "") == "dw_1";
        EXPECT_EQ(lists, 2u) << q.window;
    }
    expectUnchanged();
}

TEST_F(DatabaseFaultTest, ARequeryFailingPartWayShowsNoRowOfTheEarlierList) {
    for (const auto& q : kInquiries) {
        const std::string w = q.window, ok = q.ok, rows = std::to_string(q.rows);
        const std::string script = "open " + w + "\nclick " + ok + "\nexpect rows dw_1 " + rows +
                                   "\nmenu 1\nclick " + ok + "\nexpect window " + w +
                                   "\nexpect rows dw_1 0\ndump dw_1\nmenu 1\nclick " + ok +
                                   "\nexpect rows dw_1 " + rows + "\nclose\n";
        ScriptResult r = run(script, [&](FaultyTransaction& t) {
            t.failProcedure = q.procedure;
            t.failAfterRows = 2;
            t.passTimes = 1;
        });
        EXPECT_EQ(messages(r), std::vector<std::string>{listFailed("读取第 3 行时连接中断")}) << q.window;
        // The dump after the failure: the header, then only the footer and totals of no rows.
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = r.output.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(r.output.substr(at, end - at));
        ASSERT_GE(lines.size(), 2u) << r.output;
        EXPECT_LE(lines.size(), 3u) << r.output;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].find_first_of("123456789"), std::string::npos) << q.window << ": " << lines[i];
        }
        EXPECT_NE(r.output.find("0/0"), std::string::npos) << r.output;
    }
    expectUnchanged();
}

TEST_F(DatabaseFaultTest, AFileLockedByAnotherConnectionIsReportedAndReadOnceReleased) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.string().c_str(), &other), SQLITE_OK);
    const Inquiry& q = kInquiries[0];
    ScriptResult r = run(
        faultThenRequery(q),
        around(
            q.procedure,
            [&] { ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK); },
            [&] { sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr); }));
    EXPECT_EQ(messages(r), std::vector<std::string>{listFailed("database is locked")});

    // Locked while the program starts: it names the database and the lock, and starts once released.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ScriptResult atStart = runScript(faultThenRequery(q), db.string());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(atStart.exitCode, 2);
    EXPECT_NE(atStart.message.str().find("无法打开数据库"), std::string::npos) << atStart.message;
    EXPECT_NE(atStart.message.str().find("locked"), std::string::npos) << atStart.message;
    EXPECT_EQ(runScript(faultThenRequery(q), db.string()).exitCode, 0);
    expectUnchanged();
}

TEST_F(DatabaseFaultTest, AFileDamagedOrTruncatedUnderTheWindowIsReportedWithoutCrashing) {
    for (const auto& q : kInquiries) {
        // Damaged in place, then restored: the next retrieval reads it again.
        ScriptResult damaged = run(faultThenRequery(q), around(
                                                            q.procedure, [&] { overwrite(db, 'x'); },
                                                            [&] { writeFile(db, original); }));
        EXPECT_EQ(messages(damaged), std::vector<std::string>{listFailed("file is not a database")})
            << q.window;
        expectUnchanged();
    }
    // Truncated to nothing under a running window (a restore or copy in progress): an error, not a
    // crash, and the window stays with its commands. (The open connection does not recover when the
    // file comes back; a new start reads it.)
    const Inquiry& q = kInquiries[0];
    const std::string script = std::string("open ") + q.window + "\nclick " + q.ok + "\nexpect window " +
                               q.window + "\nmenu 1\nclick " + q.ok + "\nexpect window " + q.window +
                               "\nclose\n";
    ScriptResult truncated =
        run(script, around(
                        q.procedure, [&] { writeFile(db, ""); }, [&] { writeFile(db, original); }));
    ASSERT_FALSE(messages(truncated).empty());
    EXPECT_EQ(messages(truncated).front(), listFailed("no such table: acpb11c"));
    EXPECT_EQ(runScript(faultThenRequery(q), db.string()).exitCode, 0);
    expectUnchanged();
}

TEST_F(DatabaseFaultTest, ATableDroppedBehindARunningListIsReportedAndTheWindowStays) {
    // Dropped by another program after the open checked it, before the document list reads it.
    const std::string script =
        "open w_acp401\nclick cb_1\nexpect window w_acp401\nexpect rows dw_1 0\nmenu 1\nclick cb_2\n"
        "expect window w_acp401\nclose\nopen w_acp403\nclick st_6\nexpect rows dw_1 4\nclose\n";
    ScriptResult r = run(script, around(
                                     "pr_acr401_01", [&] { runSql(db, "DROP TABLE gl_km"); }, [] {}));
    EXPECT_EQ(messages(r), std::vector<std::string>(2, listFailed("no such table: gl_km")));
}

TEST_F(DatabaseFaultTest, AnAmountThatIsNoNumberFailsEveryInquiryThatReadsItNeverCountingAsZero) {
    struct Window {
        const char* name;
        const char* ok;
    };
    const Window list{"w_acp401", "cb_1"}, ledger{"w_acp402", "st_6"}, balance{"w_acp403", "st_6"},
        aging{"w_acp404", "st_6"}, consistency{"w_acp405", "st_6"}, reconciliation{"w_acp406", "st_6"};
    struct Case {
        const char* update;
        const char* held;  // as the message quotes it
        std::vector<Window> windows;
    } cases[] = {
        {"UPDATE acpb11c SET nje = 'abc' WHERE csfbs = '2'",
         "“abc”",
         {list, ledger, balance, aging, consistency, reconciliation}},
        {"UPDATE acpb11c SET nje = '12,34x' WHERE csfbs = '2'",
         "“12,34x”",
         {list, ledger, balance, aging, consistency, reconciliation}},
        {"UPDATE acpb11c SET nje = 1e300 WHERE csfbs = '2'",
         "1e+300",
         {list, ledger, balance, aging, consistency, reconciliation}},
        // The document list reads no settlement; the sums over them do.
        {"UPDATE acpb02 SET njfje = 'abc' WHERE csfbs = '2' AND czcbs = '0'",
         "“abc”",
         {ledger, balance, aging, consistency, reconciliation}},
    };
    const auto bad = db.parent_path() / "bad_amount.sqlite";
    for (const auto& c : cases) {
        std::filesystem::remove(bad);
        std::filesystem::copy_file(db, bad);
        runSql(bad, c.update);
        for (const Window& w : c.windows) {
            SCOPED_TRACE(std::string(c.update) + " / " + w.name);
            const std::string name = w.name;
            ScriptResult r = runScript("open " + name + "\nclick " + w.ok + "\nexpect window " + name +
                                           "\nexpect rows dw_1 0\nclose\n",
                                       bad.string());
            EXPECT_EQ(r.exitCode, 0) << r.message;
            const auto shown = messages(r);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].rfind(listFailed(""), 0), 0u) << shown[0];
            EXPECT_NE(shown[0].find(std::string("的值 ") + c.held + " 不是有效的金额"), std::string::npos)
                << shown[0];
        }
    }
    expectUnchanged();
}

TEST_F(DatabaseFaultTest, AnAccountingPeriodThatCannotBeReadIsReportedAndNoWindowOpens) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.string().c_str(), &other), SQLITE_OK);
    bool locked = false;
    ScriptResult r =
        run("open w_acp402\nexpect window \"\"\nopen w_acp402\nexpect window w_acp402_01\nclick st_6\n"
            "expect rows dw_1 13\nclose\n",
            [&](FaultyTransaction& t) {
                t.before = [&](const std::string& statement) {
                    const bool period = statement.find("acr_kjqj") != std::string::npos;
                    if (period && !locked && t.statements == 1) {
                        locked = true;
                        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
                    } else if (locked && t.statements > 1) {
                        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
                    }
                };
            });
    sqlite3_close(other);
    EXPECT_EQ(messages(r), std::vector<std::string>{
                               "无法读取会计期间，窗口不能打开。请稍后再试；仍然失败时请联系系统管理员。"
                               "\n数据库信息：database is locked"});
    expectUnchanged();
}

}  // namespace
}  // namespace acp::reliability
