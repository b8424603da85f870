// Filter and sort of a grid.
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
      cb_ok(*this, "cb_ok"),
      cb_cancel(*this, "cb_cancel") {
    type = WindowType::Response;
    resizable = false;
    title = "筛选排序"_gbk;
    sle_filter.tabOrder = 10;
    sle_sort.tabOrder = 20;
    cb_ok.tabOrder = 30;
    cb_cancel.tabOrder = 40;
    sle_filter.on("ue_press", [this](EventArgs& a) {
        if (a.key == kKeyEnter) sle_sort.setFocus();
    });
    sle_sort.on("ue_press", [this](EventArgs& a) {
        if (a.key == kKeyEnter) cb_ok.setFocus();
    });
    ddlb_dw.on("modified", [this](EventArgs&) {
        for (std::size_t i = 0; i < ddlb_dw.items.size(); ++i)
            if (ddlb_dw.items[i] == ddlb_dw.text()) sle_filter.setText(record.qs_filter[i]);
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
    sle_filter.setText(record.qs_filter[0]);
    sle_filter.setFocus();
}

bool w_sys_query::apply() {
    std::size_t index = 0;
    for (std::size_t i = 0; i < ddlb_dw.items.size(); ++i)
        if (ddlb_dw.items[i] == ddlb_dw.text()) index = i;
    DataView& view = *record.qs_dw[index];
    Session& s = session();
    if (std::string error = view.setFilter(trim(sle_filter.text())); !error.empty()) {
        s.messageBox(s.gs_tsxx, error);  // the view's text names what was wrong
        sle_filter.setFocus();
        return false;
    }
    if (std::string error = view.setSort(trim(sle_sort.text())); !error.empty()) {
        s.messageBox(s.gs_tsxx, error);
        sle_sort.setFocus();
        return false;
    }
    return true;
}

}  // namespace acp
