#pragma once
// The host's own windows, for the front ends that draw them and the tests that drive them.
// Each is opened by class name through the session (registerHostWindows).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/runtime/controls.h"
#include "host/runtime/dataview/page_model.h"
#include "host/runtime/window.h"
#include "host/services/pinyin_search.h"
#include "host/services/records.h"

namespace acp {

// What f_code_name hands its pick list: the checked names and the bound condition values.
struct CodeListRequest {
    std::string table;
    std::vector<std::string> columns;   // shown, in this order
    std::vector<std::string> headings;  // GBK, one per column
    std::string key;                    // the column whose value fills the box (listed or not)
    std::vector<std::pair<std::string, std::string>> conditions;  // column = value
    std::string current;                                          // the box's code, GBK
};

// Settlement records of a document.
class w_acr_popjs : public Window {
  public:
    explicit w_acr_popjs(Session& session);
    void open() override;
    us_acr_popjs record;
    uo_dw_d dw_1;
    CommandButton cb_close;
};

// Vouchers, one at a time, npzid first.
class w_acr_poppz : public Window {
  public:
    explicit w_acr_poppz(Session& session);
    void open() override;
    us_gld_read record;
    std::vector<std::int64_t> vouchers;  // in showing order, each once
    int current = 0;                     // index into vouchers
    Label st_title;
    uo_dw_d dw_1;
    CommandButton cb_prior, cb_next, cb_close;

  private:
    void show(int index);
};

// Applies `record`'s modification (s_modify) to its view, as the preview does when it opens; a wrong
// one is said in a message box.
void modifyForPreview(Session& session, const us_preview_parameter& record);

// Print preview of a data view, paged as it prints.
class w_sys_dwpreview : public Window {
  public:
    explicit w_sys_dwpreview(Session& session);
    void open() override;
    us_preview_parameter record;
    std::string reportName;  // GBK: what the window that opened the preview shows (reportTitle)
    PageSetup setup;
    int pageCount = 0;
    int currentPage = 1;
    CommandButton cb_print, cb_prior, cb_next, cb_close;
};

// Print options: OK answers the number 1.
class w_sys_print_option : public Window {
  public:
    explicit w_sys_print_option(Session& session);
    void open() override;
    us_preview_parameter record;
    Label st_view;
    uo_color_button_ok cb_ok;
    uo_color_button_cancel cb_cancel;
};

// Filter and sort of a grid: a filter expression over its columns and a sort list ("cdwdm A").
class w_sys_query : public Window {
  public:
    explicit w_sys_query(Session& session);
    void open() override;
    us_sys_query record;
    uo_dropdownlistbox ddlb_dw;  // which of the record's views
    Label st_filter, st_sort;
    uo_singleedit sle_filter, sle_sort;
    // The columns by the headings the user sees; choosing one adds it to the filter.
    Label st_column;
    uo_dropdownlistbox ddlb_column;
    uo_color_button_ok cb_ok;
    uo_color_button_cancel cb_cancel;

  private:
    bool apply();
    void listColumns();
    // The filter given for the chosen view and the sort in force on it.
    void showChosenView();
    // The index of the view chosen in ddlb_dw, none when its text is no item.
    std::optional<std::size_t> chosenView() const;
    std::string shownSort_;  // what the sort box said on showing: unchanged, the sort stays
};

// `text` (a filter or a sort, GBK) with the column headings of `view` outside quotes replaced by the
// names of their columns, so "金额 > 0" reads "nje > 0". A heading counts where it stands as a word
// of its own; the longest heading is tried first.
std::string namesForHeadings(const DataView& view, const std::string& text);
// The other way round: a filter or a sort over column names as the user writes it, each name by
// its column's heading where that heading reads back as the column; `text` itself where the result
// would not read back as it. sortByHeadings: the sort in force on `view` so ("金额 D, cdwdm A").
std::string headingsForNames(const DataView& view, const std::string& text);
std::string sortByHeadings(const DataView& view);

// A search box that hands over every keystroke, so a list can narrow as the user types.
class uo_sle_find : public uo_singleedit {
  public:
    uo_sle_find(Window& w, std::string name, std::function<void()> typed)
        : uo_singleedit(w, std::move(name)), typed_(std::move(typed)) {}
    void typeText(std::string text) override;

  private:
    std::function<void()> typed_;
};

// The pick list of a look-up box: a choice closes with its code as the text parameter.
class w_sys_codelist : public Window {
  public:
    explicit w_sys_codelist(Session& session);
    void open() override;
    CodeListRequest request;
    Label st_find;
    uo_sle_find sle_find;  // narrows the list by code, name or the name's pinyin
    uo_dw_d dw_1;
    uo_color_button_ok cb_ok;
    uo_color_button_cancel cb_cancel;

  private:
    void choose(long row);
    void narrow();
    std::vector<SearchKeys> keys_;  // per row as retrieved
};

}  // namespace acp
