/*
 * Turns a constant result layout into column definitions or bare value types that own their
 * storage, in the layout's order.
 */
#include "host/db/result_layouts.h"

#include <string>

namespace acp::db {

std::vector<ColumnDef> resultColumns(
    std::span<const ResultColumn> layout,
    std::initializer_list<std::pair<std::string_view, std::string_view>> renamed) {
    std::vector<ColumnDef> columns;
    columns.reserve(layout.size());
    for (const ResultColumn& c : layout) {
        std::string_view name = c.name;
        // Comparing with c.name, not `name`, keeps renames from chaining; the last matching pair
        // wins, and a pair naming no column is ignored.
        for (const auto& [from, to] : renamed)
            if (from == c.name) name = to;
        columns.push_back({std::string(name), c.type, c.width});
    }
    return columns;
}

std::vector<ValueType> resultTypes(std::span<const ResultColumn> layout) {
    std::vector<ValueType> types;
    types.reserve(layout.size());
    for (const ResultColumn& c : layout) types.push_back(c.type);
    return types;
}

}  // namespace acp::db
