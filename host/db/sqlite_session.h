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

std::unique_ptr<Transaction> makeSqliteTransaction(Connection db, std::optional<UnlockedFile> unlocked = {});

}  // namespace acp::db
