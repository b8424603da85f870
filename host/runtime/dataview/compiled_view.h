#pragma once
// A registered definition: its texts in GBK, names resolved to indices and every expression parsed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/dataview/definition.h"
#include "host/runtime/dataview/expression.h"
#include "host/runtime/encoded_text.h"

namespace acp {

struct CompiledItem {
    DetailItem def;
    int column = -1;   // result column, or
    int compute = -1;  // computed field
    int visible = -1;  // index into CompiledView::visibles, -1 = always shown
};

struct CompiledObject {
    BandObject def;
    int compute = -1;
    int visible = -1;
    int under = -1;  // detail item it stands under; -1 = the first column
};

struct AggregateDef {
    AggregateKind kind = AggregateKind::Sum;
    int group = 0;         // 0 = all rows
    int groupColumn = -1;  // the column group `group` breaks on
    Expression arg;
};

class CompiledView {
  public:
    ViewDef def;  // texts in GBK
    std::vector<ValueType> columnTypes;
    std::vector<CompiledItem> items;
    std::vector<int> gridItems;  // the items that make the grid's columns, left to right
    std::vector<CompiledObject> header, footer, summary;
    std::vector<std::string> computeNames;  // lower-cased
    std::vector<Expression> computes;
    std::vector<Expression> visibles;
    std::vector<AggregateDef> aggregates;
    std::vector<int> aggregateOrder;         // slots in an order where each one's inputs come first
    std::vector<std::pair<int, bool>> sort;  // column, ascending
    std::vector<int> groupColumns;

    const std::string& name() const { return def.name; }
    int findColumn(std::string_view name) const;  // case-insensitive; -1 when none
    int findCompute(std::string_view name) const;
    int findItem(std::string_view name) const;
    // Names of columns and computed fields, no aggregates (filters).
    NameResolver plainResolver() const;
    // Parses an expression over this view without aggregates (filters); nullopt and `error` on failure.
    std::optional<Expression> parsePlain(std::string_view text, GbkText& error) const;
};

}  // namespace acp
