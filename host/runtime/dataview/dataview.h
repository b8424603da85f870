#pragma once
// The data-view control: binds a definition by name, retrieves its rows through a Transaction,
// holds them (primary buffer with row and item status), computes its fields, and offers the
// operations the module calls. Rows are numbered from 1. UI-free: the grid and page models
// present it; a front end draws them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/dataview/catalog.h"
#include "host/runtime/transaction.h"
#include "host/runtime/value.h"

namespace acp {

class RowSet;  // the rows, shareable between controls (rowset.h)
class GridModel;
class PageModel;
struct PageSetup;

enum class ItemStatus { NotModified, DataModified, New, NewModified };

// Why `doing` ("排序", "打印") waits while a retrieval still reads the rows it would act on.
GbkText stillReadingMessage(std::string_view doing);
enum class Buffer { Primary, Filter, Delete };

class DataView {
  public:
    explicit DataView(const Catalog& catalog);
    virtual ~DataView();
    DataView(const DataView&) = delete;
    DataView& operator=(const DataView&) = delete;

    // dataobject: binds the named view; rows are dropped. false when the catalog has no such view.
    bool setDataObject(std::string_view name);
    const std::string& dataObject() const;
    const CompiledView* view() const;

    void setTransObject(Transaction* transaction);
    // Replaces the rows by the query's result; the row count, or -1 after an error, which leaves no
    // row (reported through onDbError, the control stays usable). Arguments are those of the view,
    // in order.
    long retrieve(const std::vector<Value>& args);

    long rowCount() const;
    long getRow() const;  // 0 when there is no current row
    bool setRow(long row);

    // A result column or computed field of a row; null for an unknown row or name.
    Value getItem(long row, std::string_view column) const;
    std::optional<std::string> getItemString(long row, std::string_view column) const;
    std::optional<Decimal> getItemDecimal(long row, std::string_view column) const;
    std::optional<double> getItemNumber(long row, std::string_view column) const;
    std::optional<DateTime> getItemDateTime(long row, std::string_view column) const;
    // The row's status when column is "", else the item's.
    ItemStatus getItemStatus(long row, std::string_view column, Buffer buffer = Buffer::Primary) const;

    std::string getColumnName() const;  // the current column ("" when none)
    bool setColumn(std::string_view column);

    // The cell holds the value, converted to the column's type (in the control only).
    bool setItem(long row, std::string_view column, const Value& value);
    // 0 appends; the new row's number, -1 on failure.
    long insertRow(long before);

    // The drop-down list's own view of a column; nullptr when the column has none.
    DataView* getChild(std::string_view column);

    // `secondary` shows this control's rows from now on (later retrievals included), columns matched
    // by position. 1 on success, -1 when the column layouts differ in count or type.
    int shareData(DataView& secondary);

    // "name.text = \"...\"  name2.text = \"...\"" and "datawindow.zoom='100'". "" on success, else
    // a clear error text naming the unknown object or property.
    GbkText modify(std::string_view text);

    // object properties. readOnly blocks the user's edits only (a front end asks it before editing a
    // cell); setItem, the window's own writes, works either way.
    void setReadOnly(bool readOnly);
    bool readOnly() const;
    bool setObjectText(std::string_view object, std::string text);  // a header/footer/summary object
    std::string objectText(std::string_view object) const;
    int zoom() const;

    // Row selection (f_selectrow), filter and sort (the query command). filter takes an expression
    // over the columns ("" = all rows), sort a list such as "cdwdm A, njzn D" ("" = the view's own);
    // both return "" or a clear error text and keep the rows as they were on error.
    void selectRow(long row, bool selected);
    bool isRowSelected(long row) const;
    GbkText setFilter(std::string_view expression);
    GbkText setSort(std::string_view sortKeys);
    // The filter in force as setFilter took it ("" for none); the sort in force, first key first;
    // ownSort(): it is the view's own (or none), as after setSort("").
    const std::string& filterText() const;
    std::vector<SortKey> sortKeys() const;
    bool ownSort() const;

    // What the rows are short of answering the criteria, for every control that shows them: only the
    // rows read before the retrieval was cancelled, or only those a filter holds for. stateNote()
    // marks both where the rows are shown (counter and totals lines, title, printed pages); "" when
    // the rows are all the criteria's.
    bool isPartial() const;
    bool isFiltered() const;
    // A retrieval still reads the rows: those read so far are shown, in the order they keep, while
    // the figures over them (counters, totals) say that reading goes on. Sorting, filtering and
    // printing wait for the end.
    bool isReading() const;
    std::string stateNote() const;  // GBK

    // Prints through onPrint; false when nothing printed.
    bool print(bool showCancelDialog);

    // Presentation (grid_model.h, page_model.h).
    const GridModel& grid() const;
    PageModel pages(const PageSetup& setup) const;

    // Events. onDbError: the control's error event (the database's text). onProgress: every so
    // many rows during retrieval; returning false cancels it (rows so far are kept, marked partial),
    // and onCancel follows with their count. onRetrieve: just before the statement runs, with the
    // arguments (the trace uses it). onPrint: print(...).
    std::function<void(const DbStatus&)> onDbError;
    std::function<bool(long rowsSoFar)> onProgress;
    std::function<void(long rowsRead)> onCancel;
    // onChild: getChild has just made the drop-down list of `column`, so its events can be set.
    std::function<void(DataView& child, const std::string& column)> onChild;
    std::function<void(const std::vector<Value>& args)> onRetrieve;
    // onRetrieved: the retrieval onRetrieve announced has ended (read, failed or cancelled).
    std::function<void()> onRetrieved;
    std::function<bool(DataView&, bool showCancelDialog)> onPrint;
    const DbStatus& lastError() const;

  private:
    friend class ViewAccess;  // the grid and page models read the rows and evaluate fields
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace acp
