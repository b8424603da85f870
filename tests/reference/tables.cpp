/*
 * Loads the tables of an SQLite file into memory as plain rows. load() opens the file read-only
 * and runs one SELECT after another through File::each(), whose callback builds a row with text()
 * and whole(). Failures to open, prepare, step or find an integer are thrown as
 * std::runtime_error, so a caller gets complete tables or none.
 */
#include "tests/reference/tables.h"

#include <sqlite3.h>

#include <functional>
#include <stdexcept>

namespace acp::reference {
namespace {

// Owns the connection; copying is deleted so that it is closed only once.
class File {
  public:
    explicit File(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
    }
    ~File() { sqlite3_close(db_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Runs `sql`, handing each row to `row`.
    void each(const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db_));
        // Any end but SQLITE_DONE is an error; unchecked, a read that broke off would look like a
        // short table.
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db_));
    }

  private:
    sqlite3* db_ = nullptr;
};

// NULL reads as an empty string. Taking the length from SQLite keeps zero bytes inside the text.
std::string text(sqlite3_stmt* st, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(st, column)))
                 : std::string();
}

// Checks the type first because SQLite would quietly convert, turning NULL into 0 and 12.5 into
// 12.
std::int64_t whole(sqlite3_stmt* st, int column) {
    if (sqlite3_column_type(st, column) != SQLITE_INTEGER)
        throw std::runtime_error("an amount or id that is not an integer: " + text(st, column));
    return sqlite3_column_int64(st, column);
}

}  // namespace

Tables load(const std::string& path) {
    File f(path);
    Tables t;
    // Model needs this id order to find the first document of a number. The column numbers below
    // follow the SELECT list.
    f.each("SELECT id, cdjh, ddjrq, cdwdm, csfbs, nje, nye, npzid, lqcbs, ckmdm FROM acpb11c ORDER BY id",
           [&](sqlite3_stmt* st) {
               t.documents.push_back({whole(st, 0), text(st, 1), text(st, 2), text(st, 3), text(st, 4),
                                      whole(st, 5), whole(st, 6), whole(st, 7), whole(st, 8), text(st, 9)});
           });
    f.each("SELECT id, cdjlb, cdjh, csfbs, czcbs, djzrq, njfje, ndfje, npzid FROM acpb02 ORDER BY id",
           [&](sqlite3_stmt* st) {
               t.settlements.push_back({whole(st, 0), text(st, 1), text(st, 2), text(st, 3), text(st, 4),
                                        text(st, 5), whole(st, 6), whole(st, 7), whole(st, 8)});
           });
    f.each("SELECT cgysdm, cgysmc, cgyslx FROM sysc12 ORDER BY cgysdm", [&](sqlite3_stmt* st) {
        t.suppliers.push_back({text(st, 0), text(st, 1), text(st, 2)});
    });
    f.each("SELECT cgyslx, cgyslxsm FROM acr_gyslx ORDER BY cgyslx", [&](sqlite3_stmt* st) {
        t.classes.push_back({text(st, 0), text(st, 1)});
    });
    f.each("SELECT npzid FROM gl_pz", [&](sqlite3_stmt* st) { t.vouchers.insert(whole(st, 0)); });
    f.each("SELECT ckmdm FROM gl_km", [&](sqlite3_stmt* st) { t.accounts.insert(text(st, 0)); });
    // The date comes from the voucher's header, so lines without a gl_pz row are dropped.
    f.each(
        "SELECT m.npzid, p.dpzrq, m.ckmdm, m.njfje, m.ndfje FROM gl_pzmx m JOIN gl_pz p ON p.npzid = m.npzid "
        "ORDER BY m.npzid, m.nxh",
        [&](sqlite3_stmt* st) {
            t.ledgerLines.push_back({whole(st, 0), text(st, 1), text(st, 2), whole(st, 3), whole(st, 4)});
        });
    return t;
}

}  // namespace acp::reference
