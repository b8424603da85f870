#pragma once
// The embedded SQLite backend. The module's path opens the database read-only; creating a database
// (the demo data, test fixtures) is a separate writer that no window can reach.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/runtime/transaction.h"

namespace acp {

// Opens `path` read-only (SQLITE_OPEN_READONLY and PRAGMA query_only). nullptr and a clear error
// text for a missing file, a path that is no file (a folder, a pipe, a device) or no database,
// or one that lacks any table, view or column the module reads. A database in write-ahead-log mode
// in a folder it cannot write is read from the file alone when its log holds nothing more, and
// refused with the reason otherwise.
std::unique_ptr<Transaction> openSqliteReadOnly(const std::string& path, GbkText& error);

// Writes a new database file with the schema (views and indexes included); rows go in through exec.
class SqliteWriter {
  public:
    // Creates (replaces) the file and its schema; nullptr and an error text on failure.
    static std::unique_ptr<SqliteWriter> create(const std::string& path, GbkText& error);
    virtual ~SqliteWriter() = default;
    // One statement with named (:name) parameters, every value bound. false on error (see error()).
    virtual bool exec(std::string_view sql, const Params& params = {}) = 0;
    virtual bool begin() = 0;
    virtual bool commit() = 0;
    virtual const GbkText& error() const = 0;
};

// The deterministic demo database: scale 1 is about 200 suppliers and 20,000 documents. `faults`
// adds a few rows that contradict each other (demo_faults.h) and changes nothing else.
bool writeDemoDatabase(const std::string& path, int scale, GbkText& error,
                       const std::function<void(int percent)>& progress = {}, bool faults = false);
// Whether the file at `path` is a demo database of this program's schema (false for one an older
// program wrote, for any other file, and for none).
bool isCurrentDemoDatabase(const std::string& path);

}  // namespace acp
