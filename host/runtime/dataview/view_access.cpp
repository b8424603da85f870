// What the grid and page models read of a control: displayed texts of items and band objects,
// evaluated in the control's own context.
#include "host/runtime/convert.h"
#include "host/runtime/dataview/dataview_state.h"
#include "host/runtime/text.h"

namespace acp {

namespace {

const std::vector<std::uint32_t>& emptyOrder() {
    static const std::vector<std::uint32_t> none;
    return none;
}

}  // namespace

namespace {

// A drop-down shows the display value of the child row that stores the cell's value.
std::string dropDownText(const DataView& child, const DropDownDef& dd, const Value& v) {
    // Rows count from 1, and the first child row that compares equal wins when several do. The
    // scan is linear: a cell costs up to one pass over the child.
    for (long r = 1, n = child.rowCount(); r <= n; ++r)
        if (compareValues(child.getItem(r, dd.dataColumn), v) == 0) {
            return formatValue(child.getItem(r, dd.displayColumn), {});
        }
    // A value without a child row shows as itself instead of leaving the cell blank.
    return formatValue(v, {});
}

}  // namespace

Value ViewAccess::cellValue(const DataView& dv, int item, long row, const PageContext& page) {
    const DataView::State& s = *dv.s_;
    // These tests come before the index into items; `item` itself is not checked, so the caller
    // must pass a valid index.
    if (!s.view || !s.validRow(row)) return {};
    const CompiledItem& ci = s.view->items[static_cast<std::size_t>(item)];
    if (ci.def.hidden) return {};
    DataView::State::Env env(s, s.rows->primary, page);
    if (ci.visible >= 0) {
        Value vis = s.view->visibles[static_cast<std::size_t>(ci.visible)].evaluate(env, row);
        // Null from the visibility expression leaves the cell shown; a false result is what hides
        // it.
        if (!vis.isNull() && !truthy(vis)) return {};
    }
    // The store is read by physical row, so the shown row number is mapped first; a computed item
    // is evaluated with the shown number, as its Env carries the row order.
    return ci.column >= 0 ? s.rows->get(s.physical(row), ci.column)
                          : s.view->computes[static_cast<std::size_t>(ci.compute)].evaluate(env, row);
}

std::string ViewAccess::cellText(const DataView& dv, int item, long row, const PageContext& page) {
    Value v = cellValue(dv, item, row, page);
    // Null also covers a missing view and an invalid row, so s.view can be dereferenced below.
    if (v.isNull()) return {};
    const DataView::State& s = *dv.s_;
    const CompiledItem& ci = s.view->items[static_cast<std::size_t>(item)];
    if (ci.def.edit == EditStyle::DropDown) {
        auto it = s.children.find(ci.def.name);
        // A missing or null child falls through to the item's own pattern.
        if (it != s.children.end() && it->second) return dropDownText(*it->second, ci.def.dropdown, v);
    }
    // A text without a pattern shows as it is: handed on, not copied.
    if (v.isText() && ci.def.pattern.empty()) return std::move(v).text();
    return formatValue(v, ci.def.pattern);
}

std::string ViewAccess::objectText(const DataView& dv, const CompiledObject& o, long row,
                                   const PageContext& page) {
    const DataView::State& s = *dv.s_;
    if (!s.view || o.def.hidden) return {};
    DataView::State::Env env(s, s.rows ? s.rows->primary : emptyOrder(), page);
    if (o.visible >= 0) {
        Value vis = s.view->visibles[static_cast<std::size_t>(o.visible)].evaluate(env, row);
        if (!vis.isNull() && !truthy(vis)) return {};
    }
    // A figure over rows still being read would answer only part of the criteria.
    if (o.compute >= 0 && dv.isReading()) return "读取中…"_gbk;
    if (o.compute >= 0)
        return formatValue(s.view->computes[static_cast<std::size_t>(o.compute)].evaluate(env, row),
                           o.def.pattern);
    // A text stored under the lower-case name replaces the defined one even when it is empty,
    // since the key's presence decides.
    if (auto it = s.texts.find(lowerAscii(o.def.name)); it != s.texts.end()) return it->second;
    return o.def.text;
}

std::string ViewAccess::label(const DataView& dv, int item) {
    const DataView::State& s = *dv.s_;
    const CompiledItem& ci = s.view->items[static_cast<std::size_t>(item)];
    // An item named Amount has its header looked up as amount_t.
    if (auto it = s.texts.find(lowerAscii(ci.def.name) + "_t"); it != s.texts.end()) return it->second;
    return ci.def.label;
}

long ViewAccess::currentRow(const DataView& dv) {
    return dv.s_->current;
}

std::vector<Value> ViewAccess::amountExtremes(const DataView& dv, int item) {
    const DataView::State& s = *dv.s_;
    if (!s.view || !s.rows) return {};
    const int col = s.view->items[static_cast<std::size_t>(item)].column;
    if (col < 0 || s.view->columnTypes[static_cast<std::size_t>(col)] != ValueType::Decimal) return {};
    std::int64_t lo = 0, hi = 0;
    if (!s.rows->decimalRange(col, lo, hi)) return {};
    const int scale = s.rows->decimalScale(col);
    // One scale serves both bounds: -5000 and 123450 at scale 2 become -50.00 and 1234.50.
    return {Value(Decimal(lo, scale)), Value(Decimal(hi, scale))};
}

}  // namespace acp
