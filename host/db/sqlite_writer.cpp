#include "host/db/sqlite_writer.h"

#include <sqlite3.h>

#include <filesystem>
#include <unordered_map>

#include "host/db/schema.h"
#include "host/db/sqlite_util.h"
#include "host/runtime/text.h"

namespace acp::db {
namespace {

class Writer final : public BulkWriter {
  public:
    Writer(Connection db, bool indexesPending) : db_(std::move(db)), indexesPending_(indexesPending) {}

    bool exec(std::string_view sql, const Params& params) override {
        sqlite3_stmt* stmt = prepared(sql);
        if (!stmt) return false;
        // The statement runs to its end and is reset before `params` go away: no copies needed.
        GbkText bindError = bindNamed(stmt, params, false);
        if (!bindError.empty()) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            return fail(bindError);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        // Clearing drops the pointers into `params`, which were bound without a copy, because the
        // cached statement outlives them. The connection still holds the step's error text
        // afterwards.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) return fail(errorText(db_.get()));
        return true;
    }
    bool begin() override { return script("BEGIN"); }
    bool commit() override { return script("COMMIT"); }
    const GbkText& error() const override { return error_; }

    bool finish() override {
        // The flag falls only after success, so a later call tries again after a failure and does
        // nothing after a success.
        if (indexesPending_ && !script(schemaIndexes())) return false;
        indexesPending_ = false;
        // No ANALYZE: the procedures fix their join order themselves, and with table statistics the
        // planner adds Bloom filters that scan a whole table to answer a one-supplier query.
        return true;
    }

    bool script(std::string_view sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db_.get(), std::string(sql).c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
            GbkText text = gbk(Utf8(msg ? msg : "error"));
            sqlite3_free(msg);
            return fail(text);
        }
        return true;
    }

  private:
    bool fail(GbkText text) {
        error_ = std::move(text);
        return false;
    }

    sqlite3_stmt* prepared(std::string_view sql) {
        // The exact text is the key: two spellings of one statement are prepared twice. Values
        // belong in parameters, or the cache grows with each new text.
        std::string key(sql);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db_.get(), key.c_str(), static_cast<int>(key.size()),
                               SQLITE_PREPARE_PERSISTENT, &raw, &tail) != SQLITE_OK) {
            fail(errorText(db_.get()));
            return nullptr;
        }
        Statement stmt(raw);
        // SQLite reports success with no statement for blank text or a mere comment.
        if (!stmt) {
            fail("空语句"_gbk_text);
            return nullptr;
        }
        // SQLite compiles only the first statement, so 'DELETE FROM a; DELETE FROM b' is refused
        // here rather than half run; trailing blanks and semicolons are accepted.
        for (; tail && *tail; ++tail) {
            if (*tail != ' ' && *tail != '\n' && *tail != '\t' && *tail != '\r' && *tail != ';') {
                fail("一次只能执行一条语句"_gbk_text);
                return nullptr;
            }
        }
        return cache_.emplace(std::move(key), std::move(stmt)).first->second.get();
    }

    // Statements are finalised before the connection closes (members destroy in reverse order).
    Connection db_;
    std::unordered_map<std::string, Statement> cache_;
    GbkText error_;
    bool indexesPending_;
};

}  // namespace

std::unique_ptr<BulkWriter> BulkWriter::open(const std::string& path, bool withIndexes, bool bulk,
                                             GbkText& error) {
    std::error_code ec;
    // A journal left from the old file could otherwise be rolled into the new one.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the check, since a failed open may still return a handle that has to be closed
    // and that holds the error text.
    Connection db(raw);
    if (rc != SQLITE_OK) {
        error = GbkText("无法创建数据库："_gbk + gbk(path) + " (") + errorText(db.get()) + GbkText(")");
        return nullptr;
    }
    registerFunctions(db.get());
    auto writer = std::make_unique<Writer>(std::move(db), !withIndexes);
    // A new file is rebuilt from scratch on failure, so no durability is needed while writing.
    const char* pragmas = bulk ? "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144"
                               : "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF";
    if (!writer->script(pragmas)) {
        error = writer->error();
        return nullptr;
    }
    if (!writer->script(schemaTables()) || (withIndexes && !writer->script(schemaIndexes()))) {
        error = "无法建立数据库结构："_gbk_text + writer->error();
        return nullptr;
    }
    return writer;
}

}  // namespace acp::db

namespace acp {

std::unique_ptr<SqliteWriter> SqliteWriter::create(const std::string& path, GbkText& error) {
    // The indexes are made up front, as callers hold a SqliteWriter and finish() is declared in
    // BulkWriter.
    return db::BulkWriter::open(path, true, false, error);
}

}  // namespace acp
