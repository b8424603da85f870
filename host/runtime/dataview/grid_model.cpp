/*
 * Answers a front end's questions about a data view by grid column, and gives the column lookup
 * and default widths that the printed page also uses. Most queries first turn the column into a
 * detail item through gridItems, then read that item's definition or ask ViewAccess for its text
 * or value. Nothing is kept between calls, so each answer follows the view as it stands. A column
 * out of range, or a view without a compiled definition, gives an empty, zero or left-aligned
 * answer instead of an error.
 */
#include "host/runtime/dataview/grid_model.h"

#include <algorithm>

#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_columns.h"
#include "host/runtime/dataview/view_access.h"

namespace acp {

int gridColumnOf(const std::vector<int>& items, int item) {
    // With items {4, 7, 9}, item 7 gives 1, while -1 and 5 both give 0. An empty list gives 0 too,
    // so a caller must check for columns before indexing with the result.
    if (item < 0) return 0;
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? 0 : static_cast<int>(it - items.begin());
}

int itemWidth(const CompiledView& v, int item) {
    const CompiledItem& ci = v.items[static_cast<std::size_t>(item)];
    // A width from the definition is final: 60 stays 60, past the limit of 40 that holds for
    // derived widths.
    if (ci.def.width > 0) return ci.def.width;
    // Counted in bytes, so a two-byte GBK character takes two half-width places.
    int w = static_cast<int>(ci.def.label.size());
    if (ci.column >= 0) {
        const ColumnDef& c = v.def.columns[static_cast<std::size_t>(ci.column)];
        switch (c.type) {
            case ValueType::Text:
                w = std::max(w, c.width > 0 ? c.width : 10);
                break;
            case ValueType::Decimal:
            case ValueType::Number:
                w = std::max(w, 14);
                break;
            case ValueType::Long:
                w = std::max(w, 8);
                break;
            case ValueType::DateTime:
                w = std::max(w, 10);
                break;
        }
    } else {
        // A computed field has no column whose type could suggest a width.
        w = std::max(w, 10);
    }
    w = std::max(w, static_cast<int>(ci.def.pattern.size()));
    // A Decimal item with a 6-byte label and a 9-byte pattern gets max(6, 14, 9) = 14; a text
    // column of width 100 is held to 40.
    return std::clamp(w, 4, 40);
}

namespace {

const CompiledView* compiled(const DataView& v) {
    return v.view();
}

// The detail item that grid column `column` shows; -1 for no such column.
int itemOf(const DataView& dv, int column) {
    const CompiledView* v = compiled(dv);
    if (!v || column < 0 || static_cast<std::size_t>(column) >= gridItems(*v).size()) return -1;
    return gridItems(*v)[static_cast<std::size_t>(column)];
}

// That item's definition; nullptr for no such column.
const DetailItem* itemDef(const DataView& dv, int column) {
    const int item = itemOf(dv, column);
    // A non-negative item proves that the compiled view exists. The pointer leads into that view
    // and must not outlive it.
    return item < 0 ? nullptr : &compiled(dv)->items[static_cast<std::size_t>(item)].def;
}

// Texts of a band's objects per grid column (several objects under one column are joined).
std::string bandText(const DataView& dv, const std::vector<CompiledObject>& band, int column) {
    // The view must exist here; footer() and summary() test it first.
    const CompiledView& v = *dv.view();
    const std::vector<int>& items = gridItems(v);
    std::string out;
    // Figures are taken at the current row, or at the last row when none is current; with no rows
    // that is row 0.
    const long row = dv.getRow() > 0 ? dv.getRow() : dv.rowCount();
    for (const auto& o : band) {
        // An object under no column has -1 here and so joins the first column's text.
        if (gridColumnOf(items, o.under) != column) continue;
        std::string t = ViewAccess::objectText(dv, o, row);
        if (t.empty()) continue;
        if (!out.empty()) out += ' ';
        out += t;
    }
    return out;
}

}  // namespace

int GridModel::columnCount() const {
    const CompiledView* v = compiled(view_);
    return v ? static_cast<int>(gridItems(*v).size()) : 0;
}

std::string GridModel::header(int column) const {
    const int item = itemOf(view_, column);
    return item < 0 ? std::string() : ViewAccess::label(view_, item);
}

Align GridModel::align(int column) const {
    const DetailItem* d = itemDef(view_, column);
    return d ? d->align : Align::Left;
}

std::string GridModel::columnName(int column) const {
    const DetailItem* d = itemDef(view_, column);
    return d ? d->name : std::string();
}

int GridModel::width(int column) const {
    const int item = itemOf(view_, column);
    return item < 0 ? 0 : itemWidth(*compiled(view_), item);
}

bool GridModel::hidden(int column) const {
    const DetailItem* d = itemDef(view_, column);
    return d && d->hidden;
}

long GridModel::rowCount() const {
    return view_.rowCount();
}

std::string GridModel::cell(long row, int column) const {
    const int item = itemOf(view_, column);
    return item < 0 ? std::string() : ViewAccess::cellText(view_, item, row);
}

Value GridModel::value(long row, int column) const {
    const int item = itemOf(view_, column);
    return item < 0 ? Value() : ViewAccess::cellValue(view_, item, row);
}

bool GridModel::mayHoldDates(int column) const {
    const int item = itemOf(view_, column);
    if (item < 0) return false;
    const CompiledView& v = *compiled(view_);
    const int c = v.items[static_cast<std::size_t>(item)].column;
    // This reads columnTypes, the list retrieve() builds its row sets with, and not the
    // def.columns that itemWidth goes by.
    return c < 0 || v.columnTypes[static_cast<std::size_t>(c)] == ValueType::DateTime;
}

std::string GridModel::pattern(int column) const {
    const DetailItem* d = itemDef(view_, column);
    return d ? d->pattern : std::string();
}

bool GridModel::hasFooter() const {
    const CompiledView* v = compiled(view_);
    return v && !v->footer.empty();
}

std::string GridModel::footer(int column) const {
    const CompiledView* v = compiled(view_);
    return v ? marked(bandText(view_, v->footer, column), column) : std::string();
}

bool GridModel::hasSummary() const {
    const CompiledView* v = compiled(view_);
    return v && !v->summary.empty();
}

std::string GridModel::summary(int column) const {
    const CompiledView* v = compiled(view_);
    return v ? marked(bandText(view_, v->summary, column), column) : std::string();
}

std::string GridModel::marked(std::string text, int column) const {
    // The note is added even when the first column has no band text, and without a separator.
    return column == 0 ? text + view_.stateNote() : text;
}

}  // namespace acp
