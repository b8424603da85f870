/*
 * Binds a control to a compiled view and gives access to its rows, cells, drop-down lists and
 * shared data. Everything lives in State: row numbers from 1 are turned into physical positions in
 * a RowSet, and item marks and status hang on those positions. Controls that share data hold the
 * same RowSet and are linked as one primary with a list of secondaries. Until setDataObject has
 * succeeded there is no view, and the cell calls answer with null, false or -1.
 */
#include "host/runtime/dataview/dataview.h"

#include "host/runtime/convert.h"
#include "host/runtime/dataview/dataview_state.h"
#include "host/runtime/dataview/page_model.h"
#include "host/runtime/text.h"

namespace acp {

DataView::DataView(const Catalog& catalog) : s_(std::make_unique<State>(catalog)) {
    // Made in the body because it takes this control, whose State has to exist by then.
    s_->grid = std::make_unique<GridModel>(*this);
}

// Unlinks both ways so that no other control keeps a pointer to this one. Former secondaries still
// have their rows, since the RowSet is held by shared pointer.
DataView::~DataView() {
    if (s_->sharing.primary) {
        auto& list = s_->sharing.primary->s_->sharing.secondaries;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    for (DataView* sec : s_->sharing.secondaries) sec->s_->sharing.primary = nullptr;
}

namespace {

// Computed items have column -1 and are passed over, as are hidden ones; "" when no item is left.
std::string firstEditableColumn(const CompiledView& v) {
    for (const auto& item : v.items)
        if (item.column >= 0 && !item.def.hidden) return item.def.name;
    return {};
}

}  // namespace

bool DataView::setDataObject(std::string_view name) {
    auto view = s_->catalog.find(name);
    // Nothing has been touched yet, so an unknown name leaves the old view and its rows in place.
    if (!view) return false;
    // Leaving the old view ends any sharing.
    if (s_->sharing.primary) {
        auto& list = s_->sharing.primary->s_->sharing.secondaries;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        s_->sharing.primary = nullptr;
    }
    for (DataView* sec : s_->sharing.secondaries) sec->s_->sharing.primary = nullptr;
    s_->sharing.secondaries.clear();
    s_->view = std::move(view);
    s_->name = std::string(name);
    // A new set rather than a cleared one: controls that shared the old rows may still be showing
    // them.
    s_->rows = std::make_shared<RowSet>(s_->view->columnTypes);
    s_->current = 0;
    s_->column = firstEditableColumn(*s_->view);
    s_->texts.clear();
    s_->ordering.filter.reset();
    s_->ordering.filterText.clear();
    s_->ordering.sort = s_->view->sort;
    // Destroys the drop-down views, so pointers got from getChild before this call are no longer
    // valid. The transaction and the read-only flag, by contrast, survive a change of view.
    s_->children.clear();
    s_->zoom = 100;
    s_->figures.version = ~std::uint64_t{0};
    return true;
}

const std::string& DataView::dataObject() const {
    return s_->name;
}
const CompiledView* DataView::view() const {
    return s_->view.get();
}
// Only the pointer is kept; the caller must keep the transaction alive while the control may use
// it.
void DataView::setTransObject(Transaction* transaction) {
    s_->transaction = transaction;
}
const DbStatus& DataView::lastError() const {
    return s_->lastError;
}

long DataView::rowCount() const {
    return s_->rowCount();
}
long DataView::getRow() const {
    return s_->current;
}

// A row out of range is refused and the current row stays as it was.
bool DataView::setRow(long row) {
    if (!s_->validRow(row)) return false;
    s_->current = row;
    return true;
}

// Columns are looked up before computed fields. A computed field is evaluated on each call, over
// the primary buffer and with an empty page context, as no page is being laid out here.
Value DataView::getItem(long row, std::string_view column) const {
    const State& s = *s_;
    if (!s.view || !s.validRow(row)) return {};
    if (int c = s.view->findColumn(column); c >= 0) return s.rows->get(s.physical(row), c);
    if (int c = s.view->findCompute(column); c >= 0) {
        const PageContext page;
        State::Env env(s, s.rows->primary, page);
        return s.view->computes[static_cast<std::size_t>(c)].evaluate(env, row);
    }
    return {};
}

// A null gives nullopt, which callers can tell from an empty text. Other types are formatted with
// an empty pattern.
std::optional<std::string> DataView::getItemString(long row, std::string_view column) const {
    Value v = getItem(row, column);
    if (v.isNull()) return std::nullopt;
    if (v.isText()) return v.text();
    return formatValue(v, {});
}

// Text is parsed, so digits held in a text column work too; text that is no number, or a date,
// gives nullopt.
std::optional<Decimal> DataView::getItemDecimal(long row, std::string_view column) const {
    Value v = getItem(row, column);
    if (v.isNull()) return std::nullopt;
    if (v.isText()) return Decimal::parse(v.text());
    if (!v.isNumeric()) return std::nullopt;
    return v.asDecimal();
}

std::optional<double> DataView::getItemNumber(long row, std::string_view column) const {
    Value v = getItem(row, column);
    if (v.isNull()) return std::nullopt;
    // Goes through Decimal so that this call and getItemDecimal accept the same texts.
    if (v.isText()) {
        auto d = Decimal::parse(v.text());
        if (!d) return std::nullopt;
        return d->toDouble();
    }
    if (!v.isNumeric()) return std::nullopt;
    return v.asDouble();
}

std::optional<DateTime> DataView::getItemDateTime(long row, std::string_view column) const {
    Value v = getItem(row, column);
    if (v.isDateTime()) return v.dateTime();
    if (v.isText()) return DateTime::parse(v.text());
    return std::nullopt;
}

ItemStatus DataView::getItemStatus(long row, std::string_view column, Buffer buffer) const {
    const State& s = *s_;
    if (!s.view || !s.rows) return ItemStatus::NotModified;
    // `row` counts within the chosen buffer's own list, so row 1 of the filtered buffer is a
    // different row from row 1 of the primary one.
    const std::vector<std::uint32_t>& list = buffer == Buffer::Filter ? s.rows->filtered : s.rows->primary;
    if (buffer == Buffer::Delete || row < 1 || row > static_cast<long>(list.size()))
        return ItemStatus::NotModified;
    const std::uint32_t p = list[static_cast<std::size_t>(row - 1)];
    if (column.empty()) return static_cast<ItemStatus>(s.rows->status[p]);
    int c = s.view->findColumn(column);
    if (c < 0) return ItemStatus::NotModified;
    // The key packs the physical row above 16 bits of column index, exactly as setItem writes it:
    // row 3, column 2 gives 3 * 65536 + 2 = 196610. Change both places together.
    return s.rows->modifiedItems.count((std::uint64_t{p} << 16) | static_cast<std::uint64_t>(c))
               ? ItemStatus::DataModified
               : ItemStatus::NotModified;
}

std::string DataView::getColumnName() const {
    return s_->column;
}

// Only result columns can become current; a computed field's name is refused.
bool DataView::setColumn(std::string_view column) {
    if (!s_->view || s_->view->findColumn(column) < 0) return false;
    s_->column = lowerAscii(column);
    return true;
}

bool DataView::setItem(long row, std::string_view column, const Value& value) {
    State& s = *s_;
    if (!s.view || !s.validRow(row)) return false;
    const int c = s.view->findColumn(column);
    if (c < 0) return false;
    const ValueType t = s.view->columnTypes[static_cast<std::size_t>(c)];
    // Converted before anything is written, so a value that does not fit leaves cell and status
    // alone. A null passed in is accepted and clears the cell.
    Value v = value.as(t);
    if (!value.isNull() && v.isNull()) return false;  // e.g. a text that is no date for a date column
    const std::uint32_t p = s.physical(row);
    s.rows->set(p, c, v);
    s.rows->modifiedItems.insert((std::uint64_t{p} << 16) | static_cast<std::uint64_t>(c));
    // Writing moves NotModified to DataModified and New to NewModified; the two modified states
    // stay. A new row thus remains recognisable as new after edits.
    auto& st = s.rows->status[p];
    if (st == static_cast<std::uint8_t>(ItemStatus::NotModified))
        st = static_cast<std::uint8_t>(ItemStatus::DataModified);
    if (st == static_cast<std::uint8_t>(ItemStatus::New))
        st = static_cast<std::uint8_t>(ItemStatus::NewModified);
    return true;
}

long DataView::insertRow(long before) {
    State& s = *s_;
    if (!s.view || before < 0 || before > rowCount()) return -1;
    const std::uint32_t p = s.rows->append();
    s.rows->status[p] = static_cast<std::uint8_t>(ItemStatus::New);
    // Worked out before the insertion: with 3 rows, 0 gives row 4, placed at the end, while 2
    // gives row 2 and moves the old row 2 to 3.
    const long at = before == 0 ? rowCount() + 1 : before;
    s.rows->primary.insert(s.rows->primary.begin() + (at - 1), p);
    // Keeps the current row on the same data: if row 2 was current and a row goes in before it,
    // current becomes 3. In a control without a current row the new one becomes current.
    if (s.current == 0)
        s.current = at;
    else if (before != 0 && s.current >= at)
        ++s.current;
    assert(s.rows->buffersHold());
    return at;
}

DataView* DataView::getChild(std::string_view column) {
    State& s = *s_;
    if (!s.view) return nullptr;
    int item = s.view->findItem(column);
    if (item < 0) return nullptr;
    const CompiledItem& ci = s.view->items[static_cast<std::size_t>(item)];
    if (ci.def.edit != EditStyle::DropDown) return nullptr;
    // Made on first use and then kept under the item's name. If the view is unknown the entry
    // stays empty, so the next call tries again.
    auto& child = s.children[ci.def.name];
    if (!child) {
        auto made = std::make_unique<DataView>(s.catalog);
        if (!made->setDataObject(ci.def.dropdown.view)) return nullptr;
        child = std::move(made);
        // Called once per child, after it is stored. Nothing here gives the child a transaction or
        // rows, so that is left to the handler or the caller.
        if (onChild) onChild(*child, ci.def.name);
    }
    return child.get();
}

int DataView::shareData(DataView& secondary) {
    State& s = *s_;
    State& t = *secondary.s_;
    if (&secondary == this || !s.view || !t.view) return -1;
    if (s.view->columnTypes != t.view->columnTypes) return -1;
    // Links go to the root, never to a secondary: after A shares with B, B.shareData(C) makes C a
    // secondary of A.
    DataView* root = s.sharing.primary ? s.sharing.primary : this;
    if (t.sharing.primary) {
        auto& list = t.sharing.primary->s_->sharing.secondaries;
        list.erase(std::remove(list.begin(), list.end(), &secondary), list.end());
    }
    t.sharing.primary = root;
    if (std::find(root->s_->sharing.secondaries.begin(), root->s_->sharing.secondaries.end(), &secondary) ==
        root->s_->sharing.secondaries.end())
        root->s_->sharing.secondaries.push_back(&secondary);
    // Both controls now hold the same RowSet, so a cell set through one is seen in the other.
    t.rows = s.rows;
    t.figures.version = ~std::uint64_t{0};
    // Takes over the current row within the range: with 5 rows, 0 becomes 1 and 3 stays 3; without
    // rows it is 0.
    t.current = s.rowCount() > 0 ? std::max(1L, std::min(s.current, s.rowCount())) : 0;
    assert(root->s_->sharingHolds() && t.sharingHolds());
    return 1;
}

void DataView::setReadOnly(bool readOnly) {
    s_->readOnly = readOnly;
}
bool DataView::readOnly() const {
    return s_->readOnly;
}
int DataView::zoom() const {
    return s_->zoom;
}

// Without a handler nothing can print, so the answer is false; otherwise it is the handler's own.
bool DataView::print(bool showCancelDialog) {
    if (!onPrint) return false;
    return onPrint(*this, showCancelDialog);
}

const GridModel& DataView::grid() const {
    return *s_->grid;
}

// Builds a fresh model on each call, unlike grid(), which returns the one made with the control.
PageModel DataView::pages(const PageSetup& setup) const {
    return PageModel(*this, setup);
}

}  // namespace acp
