// Filter and sort of a grid.
#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/dataview/quoted_text.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/host_window_classes.h"

namespace acp {

w_sys_query::w_sys_query(Session& session)
    : Window(session, "w_sys_query"),
      ddlb_dw(*this, "ddlb_dw", {}),
      st_filter(*this, "st_filter", "筛选条件"_gbk),
      st_sort(*this, "st_sort", "排序"_gbk),
      sle_filter(*this, "sle_filter"),
      sle_sort(*this, "sle_sort"),
      st_column(*this, "st_column", "列"_gbk),
      ddlb_column(*this, "ddlb_column", {}),
      cb_ok(*this, "cb_ok"),
      cb_cancel(*this, "cb_cancel") {
    type = WindowType::Response;
    resizable = false;
    title = "筛选排序"_gbk;
    // The view chooser (shown for several views) and the column list are reached by Tab and by
    // the captions' keys too, so the dialog needs no mouse.
    ddlb_dw.tabOrder = 5;
    sle_filter.tabOrder = 10;
    sle_sort.tabOrder = 20;
    ddlb_column.tabOrder = 25;
    cb_ok.tabOrder = 30;
    cb_cancel.tabOrder = 40;
    st_filter.captions(sle_filter, 'F');
    st_sort.captions(sle_sort, 'S');
    st_column.captions(ddlb_column, 'L');
    sle_filter.on("ue_press", [this](EventArgs& a) {
        if (a.key == kKeyEnter) sle_sort.setFocus();
    });
    sle_sort.on("ue_press", [this](EventArgs& a) {
        if (a.key == kKeyEnter) cb_ok.setFocus();
    });
    ddlb_dw.on("modified", [this](EventArgs&) {
        showChosenView();
        listColumns();
    });
    ddlb_column.on("modified", [this](EventArgs&) {
        const std::string heading = ddlb_column.text();
        const std::string before = trim(sle_filter.text());
        sle_filter.setText(before.empty() ? heading : before + " " + heading);
        sle_filter.setFocus();
    });
    cb_ok.on("clicked", [this](EventArgs&) {
        if (apply()) closeWindow();
    });
    cb_cancel.on("clicked", [this](EventArgs&) { closeWindow(); });
}

void w_sys_query::open() {
    if (auto* r = std::any_cast<us_sys_query>(&session().message.powerObjectParm)) record = *r;
    record.qs_filter.resize(record.qs_dw.size());
    ddlb_dw.items.clear();
    for (std::size_t i = 0; i < record.qs_dw.size(); ++i)
        ddlb_dw.items.push_back(std::to_string(i + 1) + " " + record.qs_dw[i]->dataObject());
    ddlb_dw.setVisible(record.qs_dw.size() > 1);
    if (record.qs_dw.empty()) {
        closeWindow();
        return;
    }
    ddlb_dw.selectItem(1);
    showChosenView();
    listColumns();
    sle_filter.setFocus();
}

std::optional<std::size_t> w_sys_query::chosenView() const {
    // The items are numbered, so at most one is the text.
    for (std::size_t i = 0; i < ddlb_dw.items.size(); ++i)
        if (ddlb_dw.items[i] == ddlb_dw.text()) return i;
    return std::nullopt;
}

void w_sys_query::showChosenView() {
    const auto i = chosenView();
    if (!i) return;
    // Without a filter of the window's own, the one in force: left as shown, it stays.
    const DataView& view = *record.qs_dw[*i];
    sle_filter.setText(record.qs_filter[*i].empty() ? headingsForNames(view, view.filterText())
                                                    : record.qs_filter[*i]);
    shownSort_ = sortByHeadings(view);
    sle_sort.setText(shownSort_);
}

// With no view chosen the list stays empty. Headings are trimmed just as in namesForHeadings(), so
// a picked one is recognised there.
void w_sys_query::listColumns() {
    ddlb_column.items.clear();
    const auto i = chosenView();
    if (!i) return;
    const GridModel& grid = record.qs_dw[*i]->grid();
    for (int c = 0; c < grid.columnCount(); ++c)
        if (std::string h = trim(grid.header(c)); !h.empty()) ddlb_column.items.push_back(h);
}

bool w_sys_query::apply() {
    DataView& view = *record.qs_dw[chosenView().value_or(0)];
    Session& s = session();
    if (GbkText error = view.setFilter(trim(namesForHeadings(view, sle_filter.text()))); !error.empty()) {
        s.messageBox(s.gs_tsxx, error);  // the view's text names what was wrong
        sle_filter.setFocus();
        return false;
    }
    // The sort box left as shown keeps the sort as it is (a heading's, an earlier one's, the view's).
    if (trim(sle_sort.text()) == trim(shownSort_)) return true;
    if (GbkText error = view.setSort(trim(namesForHeadings(view, sle_sort.text()))); !error.empty()) {
        s.messageBox(s.gs_tsxx, error);
        sle_sort.setFocus();
        return false;
    }
    return true;
}

namespace {

// A byte that can continue a word: ASCII letters, digits, underscore, and any GBK byte.
bool wordByte(char c) {
    // isalnum() is undefined for negative values, which GBK bytes are where char is signed.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) || c == '_';
}

}  // namespace

// Walks the text once, copying quoted literals unchanged and replacing a heading only where it
// stands as a whole word.
std::string namesForHeadings(const DataView& view, const std::string& text) {
    const GridModel& grid = view.grid();
    std::vector<std::pair<std::string, std::string>> headings;  // heading, column name
    for (int c = 0; c < grid.columnCount(); ++c)
        if (std::string h = trim(grid.header(c)); !h.empty()) headings.emplace_back(h, grid.columnName(c));
    // Longest first: with headings "Amount" and "Amount (net)", the text "Amount (net) > 0" must
    // not match the shorter one. The stable sort lets the leftmost column win when two share a
    // heading.
    std::stable_sort(headings.begin(), headings.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\'' || text[i] == '"') {
            const std::size_t start = i;
            std::string ignored;
            if (!readQuotedText(text, i, ignored)) {
                out.append(text, start);  // an unclosed quote: the view's own check names it
                break;
            }
            // The literal is copied with its quotes, so a heading inside it stays a value to
            // compare with.
            out.append(text, start, i - start);
            continue;
        }
        const bool atWordStart = i == 0 || !wordByte(text[i - 1]);
        bool replaced = false;
        for (const auto& [heading, name] : headings) {
            const std::size_t end = i + heading.size();
            // compare() cuts its range at the end of the text, so a heading longer than the rest
            // is unequal and text[end] is read only within bounds.
            if (atWordStart && text.compare(i, heading.size(), heading) == 0 &&
                (end == text.size() || !wordByte(text[end]))) {
                out += name;
                i = end;
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        // A GBK character moves on whole, so a heading never matches from its trail byte.
        const std::size_t step = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
        out.append(text, i, step);
        i += step;
    }
    return out;
}

namespace {

// The heading a column name is shown by: the grid's heading of that column where the heading reads
// back as the column, else the name itself.
std::string headingOf(const DataView& view, const std::string& word) {
    const GridModel& grid = view.grid();
    for (int c = 0; c < grid.columnCount(); ++c) {
        const std::string heading = trim(grid.header(c));
        if (!heading.empty() && lowerAscii(grid.columnName(c)) == lowerAscii(word) &&
            lowerAscii(namesForHeadings(view, heading)) == lowerAscii(word))
            return heading;
    }
    return word;
}

}  // namespace

std::string headingsForNames(const DataView& view, const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\'' || text[i] == '"') {
            const std::size_t start = i;
            std::string ignored;
            if (!readQuotedText(text, i, ignored)) return text;
            out.append(text, start, i - start);
            continue;
        }
        if (!wordByte(text[i])) {
            out += text[i++];
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && wordByte(text[i]))
            i += static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
        out += headingOf(view, text.substr(start, i - start));
    }
    // Shown only where the user's words mean what the names do.
    return lowerAscii(namesForHeadings(view, out)) == lowerAscii(text) ? out : text;
}

std::string sortByHeadings(const DataView& view) {
    std::string names;
    for (const SortKey& key : view.sortKeys())
        names += (names.empty() ? "" : ", ") + key.column + (key.ascending ? " A" : " D");
    return headingsForNames(view, names);
}

}  // namespace acp
