// Opening the embedded database: the objects checked come from the embedded schema, and a database
// in write-ahead-log mode whose log and shared index cannot be made beside it (a read-only folder;
// here links into a folder that does not exist, which stop even the superuser) is read from the
// file alone when that is the whole database, and refused with the reason when a log holds more.
// Another file renamed over the open one is read from the next statement on.
#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "host/db/schema_check.h"
#include "tests/db/fixture.h"

namespace acp::test {
namespace {

void execOn(const std::filesystem::path& p, const char* sql, sqlite3** keep = nullptr) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    if (keep) {
        *keep = db;
    } else {
        sqlite3_close(db);
    }
}

const char* const kNowhere = "/nonexistent-acp-folder/file";

// The fixture in write-ahead-log mode, in a folder of its own, with nowhere to put its log and index.
std::filesystem::path walWithoutIndex() {
    const auto path = tempDir() / "wal.sqlite";
    std::filesystem::copy_file(buildFixture(), path);
    execOn(path, "PRAGMA journal_mode=WAL");
    std::filesystem::create_symlink(kNowhere, path.string() + "-wal");
    std::filesystem::create_symlink(kNowhere, path.string() + "-shm");
    return path;
}

std::optional<long long> suppliers(Transaction& t) {
    auto v = t.lookup("SELECT count(*) FROM sysc12", {}, ValueType::Long);
    return v ? std::optional<long long>(v->integer()) : std::nullopt;
}

TEST(SchemaCheck, TheObjectsCheckedAreTheEmbeddedSchemasWithTheirColumns) {
    const auto& objects = db::moduleObjects();
    auto find = [&](const char* name) {
        return std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.name == name; });
    };
    for (const char* name :
         {"acpb11c", "acpb02", "v_acpb02_all", "sysc12", "acr_gyslx", "v_acr_gyslx", "bm_gr", "v_bm_gr_grlb",
          "gl_km", "sys_czy", "gl_pz", "gl_pzmx", "v_acp_gl_lines", "acr_kjqj"})
        EXPECT_NE(find(name), objects.end()) << name;
    ASSERT_NE(find("v_acpb02_all"), objects.end());
    const auto& view = find("v_acpb02_all")->columns;
    EXPECT_NE(std::find(view.begin(), view.end(), "njfje"), view.end()) << "a view's columns are read too";
}

TEST(SqliteWal, AWriteAheadLogDatabaseWithoutRoomForItsIndexReadsFromTheFileAlone) {
    const auto path = walWithoutIndex();
    const std::string before = readFile(path);
    GbkText err;
    auto t = openSqliteReadOnly(path.string(), err);
    ASSERT_TRUE(t) << utf8(err);
    EXPECT_EQ(suppliers(*t), 4);
    EXPECT_EQ(readFile(path), before);
}

TEST(SqliteWal, AFileReadWithoutLocksThatChangesFailsTheNextStatement) {
    for (const char* change : {"a log grows", "the file is written"}) {
        const auto path = walWithoutIndex();
        GbkText err;
        auto t = openSqliteReadOnly(path.string(), err);
        ASSERT_TRUE(t) << utf8(err);
        ASSERT_EQ(suppliers(*t), 4);
        if (change[2] == 'l') {
            std::filesystem::remove(path.string() + "-wal");
            std::ofstream(path.string() + "-wal") << std::string(32, 'w');  // a writer's first commit
        } else {
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(0, std::ios::end);
            f << std::string(4096, '\0');
        }
        EXPECT_EQ(suppliers(*t), std::nullopt) << change;
        EXPECT_EQ(t->status().code, -1);
        EXPECT_NE(utf8(t->status().text).str().find("数据库文件在打开后被改动"), std::string::npos)
            << utf8(t->status().text);
    }
}

TEST(SqliteWal, ALogWithChangesNotInTheFileIsRefusedWithTheReason) {
    const auto source = tempDir() / "source.sqlite";
    std::filesystem::copy_file(buildFixture(), source);
    sqlite3* writer = nullptr;
    execOn(source,
           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
           "UPDATE sysc12 SET cgysmc = 'changed' WHERE cgysdm = '000001'",
           &writer);
    // A copy taken while the writer still holds its changes in the log.
    const auto path = tempDir() / "logged.sqlite";
    std::filesystem::copy_file(source, path);
    std::filesystem::copy_file(source.string() + "-wal", path.string() + "-wal");
    sqlite3_close(writer);
    std::filesystem::create_symlink(kNowhere, path.string() + "-shm");
    GbkText err;
    EXPECT_EQ(openSqliteReadOnly(path.string(), err), nullptr);
    EXPECT_NE(utf8(err).str().find("预写日志"), std::string::npos) << utf8(err);
    EXPECT_NE(utf8(err).str().find("会读到旧数据"), std::string::npos) << utf8(err);
}

TEST(SqliteReplaced, AFileRenamedOverTheOpenDatabaseIsReadFromTheNextStatement) {
    const auto dir = tempDir();
    const auto path = dir / "live.sqlite";
    std::filesystem::copy_file(buildFixture(), path);
    GbkText err;
    auto t = openSqliteReadOnly(path.string(), err);
    ASSERT_TRUE(t) << utf8(err);
    ASSERT_EQ(suppliers(*t), 4);
    // A restore written beside it and renamed over it, as a sync tool does.
    auto renameOver = [&](const std::function<void(const std::filesystem::path&)>& write) {
        const auto next = dir / "next.sqlite";
        write(next);
        std::filesystem::rename(next, path);
    };
    renameOver([](const auto& next) {
        std::filesystem::copy_file(buildFixture(), next);
        execOn(next, "DELETE FROM sysc12 WHERE cgysdm > '000002'");
    });
    EXPECT_EQ(suppliers(*t), 2) << utf8(t->status().text);
    // What cannot be read in its place is said, never answered from the old file.
    renameOver([](const auto& next) { std::ofstream(next) << "no database"; });
    EXPECT_EQ(suppliers(*t), std::nullopt);
    EXPECT_EQ(t->status().code, -1);
    const std::string said = utf8(t->status().text).str();
    EXPECT_NE(said.find("被另一个文件替换"), std::string::npos) << said;
    EXPECT_NE(said.find("不是数据库文件"), std::string::npos) << said;
    renameOver([](const auto& next) { std::filesystem::copy_file(buildFixture(), next); });
    EXPECT_EQ(suppliers(*t), 4) << utf8(t->status().text);
}

}  // namespace
}  // namespace acp::test
