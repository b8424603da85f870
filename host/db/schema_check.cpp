/*
 * Works out which tables, views and columns a database must have, and reports those it lacks. The
 * required list comes from running the schema script itself, so it follows each change made there;
 * moduleObjects() keeps it for later calls. findGaps() walks that list, asks the caller's reader
 * for the actual columns of each object, and sorts the differences into the lists that
 * SchemaGaps::text() joins into one message.
 */
#include "host/db/schema_check.h"

#include <sqlite3.h>

#include <algorithm>

#include "host/db/procedure_params.h"
#include "host/db/schema.h"
#include "host/db/sqlite_util.h"
#include "host/runtime/text.h"

namespace acp::db {
namespace {

// The schema run on an empty in-memory database, and its objects read back as SQLite sees them.
std::vector<SchemaObject> readSchema() {
    std::vector<SchemaObject> out;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    Connection db(raw);
    const std::string tables(schemaTables());
    if (sqlite3_exec(raw, tables.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* stmt = nullptr;
    // Ordering by the schema table's rowid gives creation order and keeps the columns of one
    // object together, which the grouping below relies on.
    sqlite3_prepare_v2(raw,
                       "SELECT m.name, p.name FROM sqlite_schema m, pragma_table_info(m.name) p "
                       "WHERE m.type IN ('table', 'view') ORDER BY m.rowid, p.cid",
                       -1, &stmt, nullptr);
    Statement rows(stmt);
    while (rows && sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string object = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (out.empty() || out.back().name != object) out.push_back({object, {}});
        out.back().columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    }
    return out;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : "、"_gbk) + item;
    return out;
}

}  // namespace

const std::vector<SchemaObject>& moduleObjects() {
    // Built on the first call only; the returned reference stays valid until the program ends.
    static const std::vector<SchemaObject> objects = readSchema();
    return objects;
}

// Empty lists are left out together with their lead, so no separator stands alone. findGaps()
// leaves `procedures` empty; its caller has to fill it.
GbkText SchemaGaps::text() const {
    std::string out;
    auto part = [&out](const char* lead, const std::vector<std::string>& items) {
        if (items.empty()) return;
        out += (out.empty() ? "" : "；"_gbk) + gbk(lead) + joined(items);
    };
    part("缺少表或视图：", objects);
    part("缺少列：", columns);
    part("无法读取：", unreadable);
    part("缺少存储过程：", procedures);
    return GbkText(out);
}

SchemaGaps findGaps(const ColumnReader& columnsOf) {
    SchemaGaps gaps;
    for (const SchemaObject& object : moduleObjects()) {
        std::vector<std::string> found;
        GbkText error;
        if (!columnsOf(object.name, found, error)) {
            gaps.unreadable.push_back(object.name + "（"_gbk + error.str() + "）"_gbk);
            continue;
        }
        // A missing object is named once, without its columns. Columns the database has beyond the
        // schema are ignored.
        if (found.empty()) {
            gaps.objects.push_back(object.name);
            continue;
        }
        for (const std::string& column : object.columns) {
            if (std::none_of(found.begin(), found.end(),
                             [&](const std::string& f) { return sameName(f, column); }))
                gaps.columns.push_back(object.name + "." + column);
        }
    }
    return gaps;
}

}  // namespace acp::db
