#pragma once
// What the module reads of a database, checked once when it is opened: every table and view of the
// embedded schema with every column it declares, and on the server the module's procedures. A
// database that lacks any of them is refused, naming them, before a window opens.
#include <functional>
#include <string>
#include <vector>

#include "host/runtime/encoded_text.h"

namespace acp::db {

struct SchemaObject {
    std::string name;
    std::vector<std::string> columns;  // in declared order
};

// The tables and views of the embedded schema (schema.h), read from it once.
const std::vector<SchemaObject>& moduleObjects();

struct SchemaGaps {
    std::vector<std::string> objects;     // tables and views that are not there
    std::vector<std::string> columns;     // "table.column" of those that are
    std::vector<std::string> unreadable;  // "view（reason）": there, but its columns cannot be read
    std::vector<std::string> procedures;  // the server's procedures that are not there
    bool empty() const {
        return objects.empty() && columns.empty() && unreadable.empty() && procedures.empty();
    }
    // "缺少表或视图：gl_km、gl_pz；缺少列：acpb11c.nje".
    GbkText text() const;
};

// Reads the columns of one object: true with none for a missing object; false with `error` when
// the object is there but cannot be read.
using ColumnReader =
    std::function<bool(const std::string& name, std::vector<std::string>& columns, GbkText& error)>;

// The module's objects and columns that the database lacks. Names compare without ASCII case, as
// both databases compare them.
SchemaGaps findGaps(const ColumnReader& columnsOf);

}  // namespace acp::db
