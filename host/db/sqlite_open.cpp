// Opening the embedded database read-only: what the path names, a write-ahead log that cannot be
// shared from a read-only folder, and the schema the module reads, checked once.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/db/schema.h"
#include "host/db/schema_check.h"
#include "host/db/sqlite.h"
#include "host/db/sqlite_session.h"
#include "host/runtime/text.h"

namespace acp {

namespace db {

std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    FileStamp f;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    f.size = st.st_size;
    f.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    struct stat log {};
    if (::stat((path + "-wal").c_str(), &log) == 0 && S_ISREG(log.st_mode)) f.logSize = log.st_size;
    return f;
}

}  // namespace db

namespace {

using db::Connection;

// The header's read and write format versions: 2 for a database in write-ahead-log mode.
bool writeAheadLog(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[20] = {};
    return in.read(header, sizeof header) && header[18] == 2 && header[19] == 2;
}

// The path as a file: URI, every byte but the unreserved ones escaped.
std::string fileUri(const std::string& path, const char* query) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[b >> 4];
            uri += kHex[b & 15];
        }
    }
    return uri + "?" + query;
}

// Opens `name` and reads the schema table once: SQLite reads the header and the journal then, so a
// file that is no database, or cannot be read, fails here. SQLite's extended result code.
int openAndRead(const std::string& name, int flags, Connection& db) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return rc;
    sqlite3_busy_timeout(raw, 2000);
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK)
        return SQLITE_OK;
    return sqlite3_extended_errcode(raw);
}

// The columns of one table or view; none when there is no such object.
bool columnsIn(sqlite3* db, const std::string& name, std::vector<std::string>& columns, GbkText& error) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &raw, nullptr) != SQLITE_OK) {
        error = db::errorText(db);
        return false;
    }
    db::Statement stmt(raw);
    sqlite3_bind_text(raw, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    if (rc == SQLITE_DONE) return true;
    error = db::errorText(db);
    return false;
}

}  // namespace

namespace db {

GbkText openChecked(const std::string& path, Connection& db, std::optional<UnlockedFile>& unlocked,
                    OpenedFile& opened) {
    const GbkText prefix("无法打开数据库："_gbk + gbk(path));
    auto because = [&prefix](const GbkText& why) { return prefix + "（"_gbk_text + why + "）"_gbk_text; };
    if (path.empty()) return "无法打开数据库：没有指定数据库文件"_gbk_text;
    std::error_code ec;
    const auto kind = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(kind)) return because("文件不存在"_gbk_text);
    if (!std::filesystem::is_regular_file(kind)) {
        // A folder, a pipe or a device: never opened, so a pipe without a writer cannot hold us.
        return because("不是数据库文件"_gbk_text);
    }
    // Which file is taken before it is opened: a file renamed over the path in between is then
    // taken for a replacement and opened again, never the other way round.
    const auto identity = stampOf(path);
    if (!identity) return because(gbk(Utf8(std::strerror(errno))));
    opened = OpenedFile{path, identity->device, identity->inode};
    int rc = openAndRead(path, 0, db);
    unlocked.reset();
    const int primary = rc & 0xFF;
    if ((primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) && writeAheadLog(path)) {
        // A database in write-ahead-log mode whose folder we cannot write: SQLite cannot place the
        // shared index (-shm) beside it. With no log content outside the file, the file alone is
        // the database and reads without locks; otherwise that would read old data.
        const auto stamp = stampOf(path);
        if (stamp && stamp->logSize > 0) {
            return because(
                "数据库使用预写日志（WAL）模式，它所在的文件夹不可写，而日志文件中还有没写回数据库的"
                "修改，只读打开会读到旧数据：请在可写的文件夹中打开它，或先在那里做一次检查点"_gbk_text);
        }
        rc = openAndRead(fileUri(path, "immutable=1"), SQLITE_OPEN_URI, db);
        if (rc == SQLITE_OK && stamp) unlocked = UnlockedFile{path, *stamp};
    }
    if (rc != SQLITE_OK)
        return because((rc & 0xFF) == SQLITE_NOTADB ? "不是数据库文件"_gbk_text : errorText(db.get()));
    sqlite3* raw = db.get();
    registerFunctions(raw);
    // No memory-mapped reads: a file truncated or replaced in place while mapped would end the program
    // with SIGBUS instead of an error the window can report. The file is never written.
    // An 8 MB cache: the big statements read front to back, so a larger page cache gains little, and
    // its size also bounds the sorter's in-memory runs, which sort faster while they fit the
    // processor's cache.
    if (sqlite3_exec(raw, "PRAGMA query_only=1; PRAGMA mmap_size=0; PRAGMA cache_size=-8192", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        return because(errorText(raw));
    const SchemaGaps gaps = findGaps([raw](const std::string& name, std::vector<std::string>& columns,
                                           GbkText& why) { return columnsIn(raw, name, columns, why); });
    if (!gaps.empty()) return because(gaps.text());
    return {};
}

}  // namespace db

std::unique_ptr<Transaction> openSqliteReadOnly(const std::string& path, GbkText& error) {
    db::Connection db;
    std::optional<db::UnlockedFile> unlocked;
    db::OpenedFile opened;
    error = db::openChecked(path, db, unlocked, opened);
    if (!error.empty()) return nullptr;
    return db::makeSqliteTransaction(std::move(db), std::move(unlocked), std::move(opened));
}

bool isCurrentDemoDatabase(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    Connection db;
    if (openAndRead(path, 0, db) != SQLITE_OK) return false;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA user_version", -1, &raw, nullptr) != SQLITE_OK) return false;
    db::Statement stmt(raw);
    return sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_int(raw, 0) == db::schemaStamp();
}

}  // namespace acp
