// The print preview and the print options.
#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/dataview/page_model.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/runtime/trace.h"
#include "host/services/host_window_classes.h"
#include "host/services/w_large.h"

namespace acp {

namespace {

// The texts of the header band's labels and text objects, in band order, as they now read.
nlohmann::json headerTexts(const DataView& view) {
    nlohmann::json texts = nlohmann::json::array();
    // A view without a compiled definition gives an empty array, so the trace entry still has its
    // header field.
    if (const CompiledView* compiled = view.view()) {
        for (const BandObject& o : compiled->def.header)
            if (o.kind != ObjectKind::Compute) texts.push_back(traceText(view.objectText(o.name)));
    }
    return texts;
}

std::string viewName(const DataView* view) {
    // A cast from a null pointer gives null, so a missing view falls through to the empty string.
    // A view that is not a control goes by its data object.
    if (auto* control = dynamic_cast<const DataViewControl*>(view)) return control->name();
    return view ? view->dataObject() : std::string();
}

}  // namespace

// The changes go into the caller's view itself, not a copy made for the preview. A refused change
// is reported to the user and nothing is returned, so the caller carries on with the view as
// modify left it.
void modifyForPreview(Session& session, const us_preview_parameter& record) {
    if (record.s_modify.empty() || !record.dw_datawindow_name) return;
    if (GbkText error = record.dw_datawindow_name->modify(record.s_modify); !error.empty())
        session.messageBox(session.gs_tsxx, "预览的格式修改有误："_gbk_text + error);
}

w_sys_dwpreview::w_sys_dwpreview(Session& session)
    : Window(session, "w_sys_dwpreview"),
      cb_print(*this, "cb_print", "打印(&P)"_gbk),
      cb_prior(*this, "cb_prior", "上一页"_gbk),
      cb_next(*this, "cb_next", "下一页"_gbk),
      cb_close(*this, "cb_close", "关闭(&C)"_gbk) {
    type = WindowType::Response;
    title = "打印预览"_gbk;
    cb_close.isCancel = true;
    cb_close.on("clicked", [this](EventArgs&) { closeWindow(); });
    cb_print.on("clicked", [this](EventArgs&) {
        if (record.dw_datawindow_name) record.dw_datawindow_name->print(true);
    });
    cb_prior.on("clicked", [this](EventArgs&) {
        // Together with the next button this keeps currentPage within 1 to pageCount: with 3
        // pages, a click on page 1 or on page 3 in the outward direction changes nothing.
        if (currentPage > 1) --currentPage;
    });
    cb_next.on("clicked", [this](EventArgs&) {
        if (currentPage < pageCount) ++currentPage;
    });
}

void w_sys_dwpreview::open() {
    Session& s = session();
    // The pointer form of any_cast gives null instead of throwing when the message holds another
    // type. The record then keeps its defaults, whose null view leads to the message and the close
    // below.
    if (auto* r = std::any_cast<us_preview_parameter>(&s.message.powerObjectParm)) record = *r;
    DataView* view = record.dw_datawindow_name;
    if (!view) {
        s.messageBox(s.gs_tsxx, "没有可预览的数据。"_gbk_text);
        closeWindow();
        return;
    }
    if (!record.s_title.empty()) title = record.s_title;
    const std::vector<Window*> windows = s.openWindows();
    // The report is named after the window just before this one in the list. With three windows
    // open and this one last, i reaches 2 and windows[1] is asked; index 0 has no predecessor, so
    // the loop starts at 1.
    for (std::size_t i = 1; i < windows.size(); ++i)
        if (windows[i] == this) reportName = reportTitle(*windows[i - 1]);
    if (reportName.empty()) reportName = record.s_title;
    // The modifications go in before the zoom is read and the pages are counted, so both reflect
    // the changed view. Counting first could leave pageCount, and the limit of the next button,
    // out of step with the layout.
    modifyForPreview(s, record);
    setup.zoom = view->zoom();
    pageCount = view->pages(setup).pageCount();
    currentPage = 1;
    s.traceEvent({{"event", "preview"},
                  {"window", className()},
                  {"i_datawindow_type", record.i_datawindow_type},
                  {"dw_datawindow_name", viewName(view)},
                  {"view", view->dataObject()},
                  {"s_datawindow_syntax", traceText(record.s_datawindow_syntax)},
                  {"s_string", traceText(record.s_string)},
                  {"s_winname", traceText(record.s_winname)},
                  {"s_title", traceText(record.s_title)},
                  {"s_modify", traceText(record.s_modify)},
                  {"pages", pageCount},
                  {"header", headerTexts(*view)}});
}

w_sys_print_option::w_sys_print_option(Session& session)
    : Window(session, "w_sys_print_option"),
      st_view(*this, "st_view", {}),
      cb_ok(*this, "cb_ok"),
      cb_cancel(*this, "cb_cancel") {
    type = WindowType::Response;
    resizable = false;
    title = "打印选项"_gbk;
    // The number handed back is the opener's answer: 1 to print, 0 to give up.
    cb_ok.on("clicked", [this](EventArgs&) { closeWithNumber(1); });
    cb_cancel.on("clicked", [this](EventArgs&) { closeWithNumber(0); });
}

void w_sys_print_option::open() {
    if (auto* r = std::any_cast<us_preview_parameter>(&session().message.powerObjectParm)) record = *r;
    // What will print, as a clerk counts it: the pages at the view's own zoom.
    if (DataView* view = record.dw_datawindow_name) {
        // A fresh setup with just the zoom replaced; a view of 3 pages reads "打印全部 3 页". Without a
        // view the text stays empty, and the dialog still opens.
        PageSetup setup;
        setup.zoom = view->zoom();
        st_view.setText("打印全部 "_gbk + std::to_string(view->pages(setup).pageCount()) + " 页"_gbk);
    }
    cb_ok.setFocus();
}

}  // namespace acp
