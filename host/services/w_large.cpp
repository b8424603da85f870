/*
 * Gives the host's windows their shared opening, menu, resizing and command handling, and gives
 * the two dialog ancestors one set of defaults. Opening fills the state the rest relies on: the
 * resize base and minimum, the menu, the subject and the lock target. Subclasses supply hooks
 * along the way, one of which can refuse the opening before the menu is built. Afterwards menu
 * commands pass through one dispatcher, which holds them back while a list is still being read and
 * otherwise calls the matching hook. Filtering goes to the query window as a record pairing each
 * view with its filter.
 */
#include "host/services/w_large.h"

#include <algorithm>

#include "host/runtime/controls.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/host_window_classes.h"

namespace acp {

w_large::w_large(Session& session, std::string className)
    : Window(session, std::move(className)), p_doublepic(*this, "p_doublepic") {
    p_doublepic.setVisible(false);
}

void w_large::open() {
    // 1. Resize mode and 2. height correction.
    ib_resize_enable = type == WindowType::Response ? false : resizable;
    // A height of 2000 becomes 1920 when resizable and 1940 when not. This comes before
    // wf_setresize, which takes the corrected height as the base for later changes.
    if (type != WindowType::Response) height -= resizable ? 80 : 60;
    // 3. An untitled window takes the opening's text as its title.
    std::string parm = session().message.stringParm.value_or(std::string());
    if (title == "Untitled") title = parm;
    // 4., 5.
    wf_linkdoublepic();
    if (ib_resize_enable) {
        wf_setresize(true);
        inv_resize.of_setminsize(1500, 1000);
    }
    // 6. The window's own preparation may refuse the opening.
    if (!ue_before_open()) {
        // The hook may have closed the window itself before refusing, so it is not closed a second
        // time.
        if (!isClosed()) closeWindow();
        return;
    }
    // The hook can also agree and yet have closed the window; the menu and title steps are then
    // skipped.
    if (isClosed()) return;
    // 7. - 9.
    wf_menu_init();
    ue_showthis();
    // Taken after ue_showthis, which may still change the title, and before the prefix is added,
    // so that reportTitle gives names without the application's title.
    subject_ = title;
    title = session().gs_title_ts + " " + title;
    wf_lock_init();
}

std::string reportTitle(const Window& window) {
    // A w_large whose opening has not yet set the subject falls through to its plain title.
    if (const auto* large = dynamic_cast<const w_large*>(&window); large && !large->subject().empty())
        return large->subject();
    if (const auto* preview = dynamic_cast<const w_sys_dwpreview*>(&window);
        preview && !preview->reportName.empty())
        return preview->reportName;
    return window.title;
}

void w_large::resize(int newWidth, int newHeight) {
    if (ib_resize_enable) {
        // Clamped here so that the window and its registered controls work from the same size:
        // after open has set the minimum, a request for 1200 by 900 becomes 1500 by 1000 for both.
        newWidth = std::max(newWidth, inv_resize.minWidth());
        newHeight = std::max(newHeight, inv_resize.minHeight());
    }
    Window::resize(newWidth, newHeight);
    if (ib_resize_enable) inv_resize.resize(newWidth, newHeight);
}

long w_large::ue_cus(int) {
    return 0;
}

void w_large::ue_lock() {
    if (!idw_lock) return;
    // Columns up to and including the current one stay in place when the grid scrolls sideways.
    const std::string current = idw_lock->getColumnName();
    const GridModel& grid = idw_lock->grid();
    // Stays 0 when the current column is not in the grid, which releases an earlier lock. With the
    // third column current, i is 2 and three columns are locked.
    lockedColumns = 0;
    for (int i = 0; i < grid.columnCount(); ++i) {
        if (grid.columnName(i) == current) {
            lockedColumns = i + 1;
            break;
        }
    }
}

void w_large::wf_linkdoublepic() {
    // The indicator is shown by the front end beside the look-up box that has the focus.
    p_doublepic.setVisible(false);
}

void w_large::wf_setresize(bool enable) {
    ib_resize_enable = enable;
    // Switching resizing off leaves the old base in place; switching it on again measures from the
    // size at that moment.
    if (enable) inv_resize.of_setorigsize(width, height);
}

void w_large::wf_menu_init() {
    menu_ = Menu{};
    menu_.name =
        is_menu.empty() ? std::string(type == WindowType::Response ? "m_sys_10" : "m_sys_34") : is_menu;
    // The map hands the numbered commands over in ascending order. An entry with a number of 0 or
    // less, or with an empty caption, gets no menu line.
    for (const auto& [number, caption] : is_menutext)
        if (number > 0 && !caption.empty()) menu_.items.push_back({MenuCommand::Custom, number, caption});
    if (menu_.name != "m_sys_10") {
        menu_.items.push_back({MenuCommand::Preview, 0, "打印预览"_gbk});
        menu_.items.push_back({MenuCommand::Print, 0, "打印"_gbk});
        menu_.items.push_back({MenuCommand::Query, 0, "筛选排序"_gbk});
        menu_.items.push_back({MenuCommand::Lock, 0, "锁定列"_gbk});
    }
    menu_.items.push_back({MenuCommand::Close, 0, "关闭"_gbk});
    hasMenu = true;
}

void w_large::runCommand(MenuCommand command, int number) {
    // The commands act on the window's lists (print, query, the drills): they wait until every
    // list is read. Closing does not.
    if (command != MenuCommand::Close) {
        // One list still being read is enough to refuse the command, even when the command would
        // not touch that list.
        for (Control* c : controls())
            if (auto* list = dynamic_cast<DataViewControl*>(c); list && list->isReading()) {
                session().messageBox(session().gs_tsxx, stillReadingMessage("执行这个命令"_gbk));
                return;
            }
    }
    switch (command) {
        case MenuCommand::Custom:
            ue_cus(number);
            break;
        case MenuCommand::Preview:
            ue_preview();
            break;
        case MenuCommand::Print:
            ue_print();
            break;
        case MenuCommand::Query:
            ue_query();
            break;
        case MenuCommand::Lock:
            ue_lock();
            break;
        case MenuCommand::Close:
            closeWindow();
            break;
    }
}

bool w_large::offersCommand(MenuCommand command, int number) const {
    const bool custom = command == MenuCommand::Custom;
    if (menu_.items.empty()) return !custom || is_menutext.count(number) > 0;
    return std::any_of(menu_.items.begin(), menu_.items.end(), [&](const MenuItem& item) {
        // The number is compared for custom commands alone; for a fixed command, whatever number
        // the caller passes is ignored.
        return item.command == command && (!custom || item.number == number);
    });
}

void w_large::wf_lock_init() {
    lockedColumns = 0;
    // A window that names no lock target locks its list.
    if (!idw_lock) idw_lock = mainList();
}

DataView* w_large::mainList() const {
    // The result is also nullptr when dw_1 exists but is not a data view control.
    return dynamic_cast<DataViewControl*>(control("dw_1"));
}

void w_large::ue_query() {
    // The empty filter makes the query window show the filter in force instead of a preset one.
    if (DataView* list = mainList()) wf_query({list}, {std::string()});
}

void w_large::wf_query(const std::vector<DataView*>& qs_dw, const std::vector<std::string>& qs_filter) {
    us_sys_query record;
    for (std::size_t i = 0; i < qs_dw.size(); ++i) {
        // A null view is dropped along with its filter, so both lists keep matching positions.
        // Views {a, null, b} with filters {"x", "y"} become {a, b} with {"x", ""}, since b has no
        // third filter to take.
        if (!qs_dw[i]) continue;
        record.qs_dw.push_back(qs_dw[i]);
        record.qs_filter.push_back(i < qs_filter.size() ? qs_filter[i] : std::string());
    }
    if (record.qs_dw.empty()) return;
    session().openWithParm("w_sys_query", record);
}

void w_large::msg(const GbkText& caption, const GbkText& text) {
    session().messageBox(caption, text);
}

namespace {

// The dialog ancestors: modal, fixed size, the pick indicator hidden until a look-up box shows it.
void dialogDefaults(Window& w, Picture& doublepic) {
    w.type = WindowType::Response;
    w.resizable = false;
    doublepic.setVisible(false);
}

}  // namespace

w_middle::w_middle(Session& session, std::string className)
    : Window(session, std::move(className)), p_doublepic(*this, "p_doublepic") {
    dialogDefaults(*this, p_doublepic);
}

void w_middle::msg(const GbkText& caption, const GbkText& text) {
    session().messageBox(caption, text);
}

w_small::w_small(Session& session, std::string className)
    : Window(session, std::move(className)), p_doublepic(*this, "p_doublepic") {
    dialogDefaults(*this, p_doublepic);
}

void w_small::msg(const GbkText& caption, const GbkText& text) {
    session().messageBox(caption, text);
}

}  // namespace acp
