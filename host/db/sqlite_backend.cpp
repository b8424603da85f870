/*
 * Runs read-only SQL against an SQLite file and hands the rows back through cursors. Statement
 * text passes through a file check, then a statement cache or a fresh compile, then binding; the
 * leased statement moves into a cursor, or is stepped once for a single value. Named procedures
 * become either a plan or SQL that takes the same path, while two recognised kinds of query go to
 * functions that are given the transaction itself. The transaction and its SQLite cursors share
 * one session, whose status holds the outcome of the latest operation, so a caller reads it before
 * starting another.
 */
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <unordered_map>
#include <utility>

#include "host/db/aged_totals.h"
#include "host/db/procedures.h"
#include "host/db/reconciliation_totals.h"
#include "host/db/sqlite_read.h"
#include "host/db/sqlite_session.h"
#include "host/db/sqlite_util.h"
#include "host/db/statement_status.h"
#include "host/db/stored_cells.h"
#include "host/runtime/text.h"

namespace acp::db {
namespace {

// The connection, its statement cache and the status of the last statement. Cursors share it, so a
// cursor stays valid even if the transaction object goes first.
struct Session : StatementStatus {
    // Everything below that reads the file does so through this connection, which follow() may
    // exchange between two statements.
    Connection db;
    std::optional<UnlockedFile> unlocked;
    // inUse is true from checkout in prepare() until the lease is released; meanwhile the entry is
    // neither handed out again nor evicted, because the lease points straight at it.
    struct Cached {
        Statement stmt;
        bool inUse = false;
    };
    std::unordered_map<std::string, Cached> cache;  // destroyed before db (declared after it)

    // Empty when the transaction was made without a file identity; follow() then has nothing to
    // compare and lets each statement through.
    std::optional<OpenedFile> opened;

    // Another file renamed over the path since it was opened is opened in its place before a
    // statement reads anything, so no figure comes from the file that was replaced; `reopened` says
    // it was. False, the status saying why, when the new file cannot be read.
    bool follow(bool& reopened) {
        reopened = false;
        if (!opened) return true;
        // A path that can no longer be read gives no stamp and counts as replaced, so the attempt
        // to open it again supplies the error text.
        const auto now = stampOf(opened->path);
        if (now && now->device == opened->device && now->inode == opened->inode) return true;
        // A cursor keeps its entry in use until it is destroyed, even when it has been read to its
        // end, so a finished cursor still held by the caller also blocks the switch.
        for (const auto& entry : cache) {
            if (!entry.second.inUse) continue;
            fail(
                "数据库文件在打开后被另一个文件替换（例如恢复或同步），而旧文件还在读取中：请在当前查询结束后重新查询"_gbk_text);
            return false;
        }
        // The new file is opened into locals. If that fails, the old connection, its cache and its
        // identity stay as they were, and the next statement tries again.
        Connection fresh;
        std::optional<UnlockedFile> freshUnlocked;
        OpenedFile freshFile;
        if (GbkText why = openChecked(opened->path, fresh, freshUnlocked, freshFile); !why.empty()) {
            fail("数据库文件在打开后被另一个文件替换（例如恢复或同步），新的文件无法读取："_gbk_text + why);
            return false;
        }
        cache.clear();  // its statements belong to the old connection
        db = std::move(fresh);
        unlocked = std::move(freshUnlocked);
        opened = std::move(freshFile);
        reopened = true;
        return true;
    }

    // A file read without locks that changed since it was opened fails the statement: what it read
    // may mix the old and the new.
    bool changed() {
        // The stamp covers size, modification time and log size as well as identity. A file that
        // can no longer be examined yields an empty optional, which compares unequal and so counts
        // as changed.
        if (!unlocked || stampOf(unlocked->path) == unlocked->stamp) return false;
        fail("数据库文件在打开后被改动（它所在的文件夹只读，读取时无法加锁），请重新打开数据库"_gbk_text);
        return true;
    }
};

// Looked at before a new entry is added. Entries in use are kept, so the cache can grow past this
// number while many cursors are open.
constexpr std::size_t kCacheLimit = 64;

// A statement checked out of the cache (or a private one when the cached copy is in use); returned
// reset and unbound when the lease ends.
class Lease {
  public:
    Lease() = default;
    // Takes either a cache entry already marked inUse or a private statement; the other argument
    // is null.
    Lease(std::shared_ptr<Session> s, Session::Cached* cached, Statement own)
        : session_(std::move(s)), cached_(cached), own_(std::move(own)) {}
    // The source must lose its cached_ pointer: its destructor would otherwise reset the statement
    // and mark the entry free while the new lease is still stepping it.
    Lease(Lease&& o) noexcept
        : session_(std::move(o.session_)),
          cached_(std::exchange(o.cached_, nullptr)),
          own_(std::move(o.own_)) {}
    Lease& operator=(Lease&& o) noexcept {
        if (this != &o) {
            // What this lease held goes back first, while session_ still keeps alive the session
            // that owns the entry.
            release();
            session_ = std::move(o.session_);
            cached_ = std::exchange(o.cached_, nullptr);
            own_ = std::move(o.own_);
        }
        return *this;
    }
    ~Lease() { release(); }

    sqlite3_stmt* get() const { return cached_ ? cached_->stmt.get() : own_.get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    // The reset ends a run that was left half read, which would otherwise go on holding its read
    // lock on the database. Clearing the bindings keeps one caller's values from reaching the next
    // user of a cached statement.
    void release() {
        if (sqlite3_stmt* s = get()) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        if (cached_) cached_->inUse = false;
        cached_ = nullptr;
        own_.reset();
    }
    // Declared first and so destroyed last: the session outlives a private statement in own_ that
    // was compiled on its connection.
    std::shared_ptr<Session> session_;
    Session::Cached* cached_ = nullptr;
    Statement own_;
};

// A forward-only cursor: next() steps the statement and the other methods read the row it stands
// on. types_ has one entry per result column, which open() checks before building the cursor.
class SqliteCursor final : public Cursor, public StoredCells {
  public:
    SqliteCursor(std::shared_ptr<Session> s, Lease lease, std::vector<ValueType> types)
        : session_(std::move(s)), lease_(std::move(lease)), types_(std::move(types)) {}

    bool next() override {
        // Stepping a finished statement again would make SQLite run it from the start, so the end
        // is remembered here.
        if (done_) return false;
        const int rc = sqlite3_step(lease_.get());
        if (rc == SQLITE_ROW) {
            ++rows_;
            return true;
        }
        done_ = true;
        // The final status is set here: an error, 100 when there were no rows, or 0. changed()
        // writes its own failure, so ok() must not follow it. Rows already delivered may be
        // affected, which is why a caller checks the status after the last row.
        if (rc != SQLITE_DONE)
            session_->fail(errorText(session_->db.get()));
        else if (!session_->changed())
            session_->ok(rows_ == 0 ? 100 : 0);
        return false;
    }
    int columnCount() const override { return static_cast<int>(types_.size()); }
    // Before the first row, after the end or for a column out of range the result is a null value,
    // the same as for a null cell. An unreadable cell also gives null, but it ends the cursor and
    // leaves the reason in the status.
    Value get(int column) const override {
        if (done_ || rows_ == 0 || column < 0 || static_cast<std::size_t>(column) >= types_.size()) return {};
        const ValueType type = types_[static_cast<std::size_t>(column)];
        bool bad = false;
        Value v = readColumn(lease_.get(), column, type, bad);
        if (bad) [[unlikely]]
            stopAt(column, type);
        return v;
    }
    LentText lendText(int column) const override {
        if (done_ || rows_ == 0 || column < 0 || static_cast<std::size_t>(column) >= types_.size() ||
            types_[static_cast<std::size_t>(column)] != ValueType::Text)
            return {};
        return lendStoredText(lease_.get(), column);  // a text column reads every cell
    }
    // Reads the leading columns of a row in one pass when each cell is stored exactly as asked.
    // False is no error: status and position stay as they are, so get() can still read the row.
    // Cells before the mismatch are already filled: for Text and Long over ('A', NULL), cells[0]
    // is set and the second cell returns false.
    bool read(std::span<const ValueType> types, std::span<StoredCell> cells) const override {
        if (done_ || rows_ == 0 || types.size() > types_.size() || cells.size() < types.size()) return false;
        sqlite3_stmt* stmt = lease_.get();
        for (std::size_t i = 0; i < types.size(); ++i) {
            sqlite3_value* v = sqlite3_column_value(stmt, static_cast<int>(i));
            const int stored = sqlite3_value_type(v);
            if (types[i] == ValueType::Text && stored == SQLITE_TEXT)
                cells[i].text = storedText(v, stored);
            else if (types[i] == ValueType::Long && stored == SQLITE_INTEGER)
                cells[i].integer = sqlite3_value_int64(v);
            else
                return false;
        }
        return true;
    }

  private:
    // The retrieval fails at a cell it cannot read: the status says which, and the cursor ends.
    [[gnu::noinline]] void stopAt(int column, ValueType type) const {
        session_->fail(unreadableCell(lease_.get(), rows_, column, type));
        done_ = true;
    }

    std::shared_ptr<Session> session_;
    Lease lease_;
    std::vector<ValueType> types_;
    // Counts from 1 once a row has been read, so it doubles as the row number in the error for an
    // unreadable cell.
    long rows_ = 0;
    mutable bool done_ = false;  // also set by get() at a cell it cannot read
};

// select(), call() and lookup() report failure by an empty result with the reason in the session's
// status.
class SqliteTransaction final : public Transaction {
  public:
    explicit SqliteTransaction(std::shared_ptr<Session> s) : session_(std::move(s)) {}
    ~SqliteTransaction() override {
        // The handler holds a pointer to this object, while a cursor may keep the connection open
        // longer; without this, stepping that cursor would call into a destroyed transaction.
        if (tick_) sqlite3_progress_handler(session_->db.get(), 0, nullptr, nullptr);
    }

    std::unique_ptr<Cursor> select(std::string_view sql, const Params& args,
                                   const std::vector<ValueType>& types) override {
        if (isAgedByUnit(sql)) return agedInMemory(*this, sql, args, types);
        if (isReconciliation(sql)) return reconciliationInMemory(*this, sql, args, types);
        Lease lease = prepare(sql, args);
        if (!lease) return nullptr;
        return open(std::move(lease), types);
    }

    // Finds the procedure, turns the caller's parameters into its bound arguments, then runs its
    // plan if it has one. Otherwise its SQL goes through select(), so the in-memory cases there
    // apply to it too.
    std::unique_ptr<Cursor> call(std::string_view procedure, const Params& params,
                                 const std::vector<ValueType>& types) override {
        const Procedure* proc = findProcedure(procedure);
        if (!proc) {
            session_->fail(unknownProcedureText(procedure));
            return nullptr;
        }
        Params bound;
        if (GbkText err = prepareArguments(*proc, params, bound); !err.empty()) {
            session_->fail(std::move(err));
            return nullptr;
        }
        if (proc->plan) return proc->plan(*this, *proc, bound, types);
        return select(proc->sqlFor(bound), bound, types);
    }

    // Reads the first column of the first row; the lease then resets the statement, leaving
    // further rows unread. No row and a failure both return nullopt and differ in the status, 100
    // against an error. A null cell returns a null Value with an ok status.
    std::optional<Value> lookup(std::string_view sql, const Params& args, ValueType type) override {
        Lease lease = prepare(sql, args);
        if (!lease) return std::nullopt;
        if (sqlite3_column_count(lease.get()) < 1) {
            session_->fail("查询语句没有返回列"_gbk_text);
            return std::nullopt;
        }
        const int rc = sqlite3_step(lease.get());
        if (rc == SQLITE_ROW) {
            bool bad = false;
            Value v = readColumn(lease.get(), 0, type, bad);
            if (bad) {
                session_->fail(unreadableCell(lease.get(), 1, 0, type));
                return std::nullopt;
            }
            // Asked after the read, so that a change made while the statement was running is
            // noticed too.
            if (session_->changed()) return std::nullopt;
            session_->ok();
            return v;
        }
        if (rc == SQLITE_DONE) {
            if (!session_->changed()) session_->ok(100);
        } else {
            session_->fail(errorText(session_->db.get()));
        }
        return std::nullopt;
    }

    const DbStatus& status() const override { return session_->status; }

    // Starting the clock here puts the first tick at least 50 ms away. An empty function removes
    // the handler.
    void setWaitTick(std::function<bool()> tick) override {
        tick_ = std::move(tick);
        lastTick_ = std::chrono::steady_clock::now();
        if (tick_)
            sqlite3_progress_handler(session_->db.get(), kStepsPerCheck, &SqliteTransaction::onSteps, this);
        else
            sqlite3_progress_handler(session_->db.get(), 0, nullptr, nullptr);
    }

  private:
    // SQLite calls back every so many virtual-machine steps; the tick runs a few times a second.
    static constexpr int kStepsPerCheck = 10000;
    // With the last tick 20 ms ago this returns 0 at once; at 60 ms it runs the tick. A tick that
    // returns false makes the running step fail, and the cursor or lookup reports that as an
    // error.
    static int onSteps(void* self) {
        auto& t = *static_cast<SqliteTransaction*>(self);
        const auto now = std::chrono::steady_clock::now();
        if (now - t.lastTick_ < std::chrono::milliseconds(50)) return 0;
        t.lastTick_ = now;
        return t.tick_ && !t.tick_() ? 1 : 0;  // non-zero interrupts the statement
    }

    // The status is already ok before any row is read; the cursor replaces it with 100 if the
    // result turns out empty. On a column mismatch the lease ends with this call and the statement
    // goes back.
    std::unique_ptr<Cursor> open(Lease lease, const std::vector<ValueType>& types) {
        const int count = sqlite3_column_count(lease.get());
        if (count != static_cast<int>(types.size())) {
            session_->fail(columnCountText(count, types.size()));
            return nullptr;
        }
        session_->ok();
        return std::make_unique<SqliteCursor>(session_, std::move(lease), types);
    }

    // Prepared (or cached), checked as read-only and bound; an empty lease on error.
    Lease prepare(std::string_view sql, const Params& args) {
        Session& s = *session_;
        bool reopened = false;
        // follow() comes first because it also replaces the stamp: a file renamed over the path is
        // then opened anew instead of being reported as changed. Both have set the status when
        // they stop the statement.
        if (!s.follow(reopened) || s.changed()) return {};
        // A progress handler belongs to one connection, so the new one needs it installed again.
        if (reopened && tick_)
            sqlite3_progress_handler(s.db.get(), kStepsPerCheck, &SqliteTransaction::onSteps, this);
        // The exact text is the key; the same query with different spacing gets an entry of its
        // own.
        std::string key(sql);
        Lease lease;
        auto it = s.cache.find(key);
        if (it != s.cache.end() && !it->second.inUse) {
            it->second.inUse = true;
            lease = Lease(session_, &it->second, nullptr);
        } else {
            sqlite3_stmt* raw = nullptr;
            const char* tail = nullptr;
            if (sqlite3_prepare_v3(s.db.get(), key.c_str(), static_cast<int>(key.size()),
                                   SQLITE_PREPARE_PERSISTENT, &raw, &tail) != SQLITE_OK) {
                s.fail(errorText(s.db.get()));
                return {};
            }
            Statement stmt(raw);
            // SQLite reports success with a null statement for text that holds nothing but blanks
            // or comments.
            if (!stmt) {
                s.fail("空语句"_gbk_text);
                return {};
            }
            // Tested before the statement enters the cache, so a later hit needs no second test.
            if (!sqlite3_stmt_readonly(stmt.get())) {
                s.fail("数据库以只读方式打开，不能执行修改数据的语句"_gbk_text);
                return {};
            }
            if (it == s.cache.end()) {
                if (s.cache.size() >= kCacheLimit) evictIdle();
                // An unordered_map keeps its elements in place when it grows, so the pointer the
                // lease takes to this slot stays good as others are added.
                auto& slot = s.cache[key];
                slot.stmt = std::move(stmt);
                slot.inUse = true;
                lease = Lease(session_, &slot, nullptr);
            } else {
                lease = Lease(session_, nullptr, std::move(stmt));  // the cached copy is busy
            }
        }
        // On failure the lease gives the statement back, and a cached one stays compiled for the
        // next try.
        if (GbkText err = bindNamed(lease.get(), args); !err.empty()) {
            s.fail(std::move(err));
            return {};
        }
        return lease;
    }

    // Drops every idle entry at once, not just the oldest: with 64 entries and 3 in use, 61 go and
    // the new statement becomes the fourth.
    void evictIdle() {
        for (auto it = session_->cache.begin(); it != session_->cache.end();) {
            it = it->second.inUse ? std::next(it) : session_->cache.erase(it);
        }
    }

    std::shared_ptr<Session> session_;
    std::function<bool()> tick_;
    std::chrono::steady_clock::time_point lastTick_;
};

}  // namespace

// Takes over the connection. Without `unlocked` the check for changes is off, and without `opened`
// a replaced file is not followed.
std::unique_ptr<Transaction> makeSqliteTransaction(Connection db, std::optional<UnlockedFile> unlocked,
                                                   std::optional<OpenedFile> opened) {
    auto session = std::make_shared<Session>();
    session->db = std::move(db);
    session->unlocked = std::move(unlocked);
    session->opened = std::move(opened);
    return std::make_unique<SqliteTransaction>(std::move(session));
}

}  // namespace acp::db
