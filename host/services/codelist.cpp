// The pick list of a look-up box.
#include <algorithm>
#include <functional>

#include "host/runtime/dataview/builders.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/host_window_classes.h"

namespace acp {

namespace {

// Builds the pick list that f_code_name opens. From the request, open() makes a view definition,
// registers it in the catalog unless one of that name is there, retrieves the rows and keeps
// search keys for them in keys_. Typing in the search box runs narrow(), which marks matching rows
// and filters on the mark. OK, a double-click or Enter ends in choose(), which closes the window
// with the row's key. keys_ follows retrieval order, so a hidden column carries each row's index
// into it.
constexpr const char* kRowColumn = "nlist_row";
constexpr const char* kFoundColumn = "nlist_found";

// One view per table, column list, headings and condition columns; the condition values are its
// arguments. Every name has passed the look-up's allow-list check.
ViewDef codeListView(const CodeListRequest& r) {
    ViewDef d;
    // Only what shapes the SQL or the headings goes into the key; condition values are left out,
    // so look-ups differing only in those share one view.
    std::string key = r.table;
    for (const auto& c : r.columns) key += "," + c;
    for (const auto& h : r.headings) key += "|" + h;
    key += "#" + r.key;
    for (const auto& c : r.conditions) key += "&" + c.first;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%016zx", std::hash<std::string>{}(key));
    d.name = "d_sys_codelist_" + r.table + "_" + suffix;
    d.retrievalKind = RetrievalKind::Select;
    std::vector<std::string> selected = r.columns;
    // The key column must be selected even when it is not listed, since open() and choose() read
    // it. It is then retrieved but not displayed, because the detail below covers r.columns only.
    if (std::find(selected.begin(), selected.end(), r.key) == selected.end()) selected.push_back(r.key);
    std::string sql = "select ";
    for (std::size_t i = 0; i < selected.size(); ++i) sql += (i ? ", " : "") + selected[i];
    // Constants give both helper columns a start value: each row counts as found until the first
    // search, and open() overwrites the 0 with the real position.
    sql += std::string(", 0 as ") + kRowColumn + ", 1 as " + kFoundColumn;
    sql += " from " + r.table;
    for (std::size_t i = 0; i < r.conditions.size(); ++i) {
        std::string arg = "as_arg" + std::to_string(i + 1);
        sql += (i ? " and " : " where ") + r.conditions[i].first + " = :" + arg;
        d.args.push_back({arg, ValueType::Text});
    }
    d.retrieval = sql + " order by " + r.columns.front();
    for (const auto& c : selected) d.columns.push_back(viewdef::text(c, 0));
    // Where a row stood as retrieved, and whether it matches the search box: the search narrows
    // the list by a filter on the latter.
    d.columns.push_back(viewdef::whole(kRowColumn));
    d.columns.push_back(viewdef::whole(kFoundColumn));
    // Rows that come back from the search stand where they were.
    d.sort = {{kRowColumn, true}};
    for (std::size_t i = 0; i < r.columns.size(); ++i) {
        DetailItem item;
        // Definitions are written in UTF-8; the catalog turns them into GBK.
        item.label = i < r.headings.size() ? utf8(r.headings[i]) : r.columns[i];
        item.name = r.columns[i];
        d.detail.push_back(std::move(item));
    }
    return d;
}

}  // namespace

w_sys_codelist::w_sys_codelist(Session& session)
    : Window(session, "w_sys_codelist"),
      st_find(*this, "st_find", "查找"_gbk),
      sle_find(*this, "sle_find", [this] { narrow(); }),
      dw_1(*this, "dw_1"),
      cb_ok(*this, "cb_ok"),
      cb_cancel(*this, "cb_cancel") {
    type = WindowType::Response;
    title = "代码选择"_gbk;
    st_find.captions(sle_find, 'F');
    dw_1.on("doubleclicked", [this](EventArgs& a) { choose(a.row); });
    cb_ok.on("clicked", [this](EventArgs&) { choose(dw_1.getRow()); });
    cb_cancel.on("clicked", [this](EventArgs&) { closeWindow(); });
    // Enter in the search box takes the row it points at.
    sle_find.on("ue_code_name", [this](EventArgs&) { choose(dw_1.getRow()); });
}

void uo_sle_find::typeText(std::string text) {
    // The base class goes first, so that the callback reads the box with the new text in it.
    uo_singleedit::typeText(std::move(text));
    if (typed_) typed_();
}

void w_sys_codelist::open() {
    Session& s = session();
    // A parameter of another type yields a null pointer; the request then keeps its empty columns
    // and the window closes below.
    if (auto* r = std::any_cast<CodeListRequest>(&s.message.powerObjectParm)) request = *r;
    if (request.columns.empty()) {
        closeWindow();
        return;
    }
    ViewDef def = codeListView(request);
    // Copied because def is moved into the catalog before the name is used again.
    std::string name = def.name;
    const Utf8 error = s.catalog().find(name) ? Utf8() : s.catalog().add(std::move(def));
    if (!error.empty() || !dw_1.setDataObject(name)) {
        s.messageBox(s.gs_tsxx, "代码列表无法显示："_gbk_text + gbk(error));
        closeWindow();
        return;
    }
    dw_1.setTransObject(s.sqlca);
    dw_1.setReadOnly(true);
    std::vector<Value> args;
    // Same order as as_arg1, as_arg2 and so on in the view's SQL.
    for (const auto& c : request.conditions) args.emplace_back(c.second);
    long rows = dw_1.retrieve(args);
    keys_.clear();
    for (long row = 1; row <= rows; ++row) {
        std::vector<std::string> texts;
        for (const auto& c : request.columns) texts.push_back(dw_1.getItemString(row, c).value_or(""));
        keys_.push_back(searchKeys(texts));
        // Rows count from 1 and keys_ from 0: row 3 stores 2.
        dw_1.setItem(row, kRowColumn, Value(static_cast<std::int64_t>(row - 1)));
    }
    for (long row = 1; row <= rows; ++row) {
        if (trim(dw_1.getItemString(row, request.key).value_or("")) == request.current) {
            dw_1.setRow(row);
            break;
        }
    }
    sle_find.setFocus();
}

void w_sys_codelist::narrow() {
    const SearchQuery query = searchQuery(utf8(sle_find.text()));
    // Filtered-out rows are not counted by rowCount(), so without this reset a shortened search
    // text could not bring them back.
    dw_1.setFilter("");
    for (long row = 1, n = dw_1.rowCount(); row <= n; ++row) {
        const auto at = dw_1.getItemNumber(row, kRowColumn);
        const bool found = at && *at >= 0 && static_cast<std::size_t>(*at) < keys_.size() &&
                           matches(keys_[static_cast<std::size_t>(*at)], query);
        dw_1.setItem(row, kFoundColumn, Value(static_cast<std::int64_t>(found)));
    }
    dw_1.setFilter(std::string(kFoundColumn) + " = 1");
    // The first match becomes current, ready for Enter or OK; with no match, choose() refuses any
    // row.
    if (dw_1.rowCount() > 0) dw_1.setRow(1);
}

void w_sys_codelist::choose(long row) {
    if (row < 1 || row > dw_1.rowCount()) {
        session().messageBox(session().gs_tsxx, "请先选择一行。"_gbk_text);
        return;
    }
    // f_code_name takes this text from the session's message; without one it leaves the box alone.
    closeWithText(trim(dw_1.getItemString(row, request.key).value_or("")));
}

}  // namespace acp
