#pragma once
// The read-only SQLite transaction over an open connection (sqlite_backend.cpp). Opening it, with
// the checks of the file and of its schema, is sqlite_open.cpp.
#include <optional>
#include <string>

#include "host/db/sqlite_util.h"
#include "host/runtime/transaction.h"

namespace acp::db {

// What tells a file's versions apart: its identity, size and modification time, and the size of
// the write-ahead log (-wal) beside it, which grows with every change a writer commits.
struct FileStamp {
    unsigned long long device = 0, inode = 0;
    long long size = 0, modified = 0;  // bytes, nanoseconds
    long long logSize = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
std::optional<FileStamp> stampOf(const std::string& path);

// A database read without locks (SQLite's immutable mode): nothing would notice another program
// writing it, so each statement compares the file with its stamp when it was opened.
struct UnlockedFile {
    std::string path;
    FileStamp stamp;
};

// The file a connection reads, as it was when opened. Another file renamed over the path (a
// restore, a sync tool's copy) is another database: the next statement opens it in place of the old.
struct OpenedFile {
    std::string path;
    unsigned long long device = 0, inode = 0;
};

// Opens the database at `path` read-only with every check of its file and schema (sqlite_open.cpp):
// the connection, the lock-free reading a write-ahead-log file may need, and which file it is. ""
// or why not.
GbkText openChecked(const std::string& path, Connection& db, std::optional<UnlockedFile>& unlocked,
                    OpenedFile& opened);

std::unique_ptr<Transaction> makeSqliteTransaction(Connection db, std::optional<UnlockedFile> unlocked = {},
                                                   std::optional<OpenedFile> opened = {});

}  // namespace acp::db
