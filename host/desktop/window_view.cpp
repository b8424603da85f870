/*
 * Builds the Qt side of one model window and keeps the two in step. The constructor makes a widget
 * per control, lays the widgets out and records the pairs in items_, which later lookups, layout
 * passes and refreshes walk. Menu actions, gestures and resizes go to the model through the
 * presenter's dispatch; refresh() copies the model's state back into the widgets with refreshing_
 * set, so that signals caused by the copying can be told from the user's. Once detach() has run,
 * window_ is null and items_ is empty, so lookups find nothing and gestures are dropped.
 */
#include "host/desktop/window_view.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <utility>

#include "host/desktop/control_events.h"
#include "host/desktop/control_sync.h"
#include "host/desktop/control_widgets.h"
#include "host/desktop/export_command.h"
#include "host/desktop/grid.h"
#include "host/desktop/presenter.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/strip.h"
#include "host/runtime/controls.h"
#include "host/runtime/text.h"
#include "host/runtime/window.h"
#include "host/services/host_window_classes.h"
#include "host/services/w_large.h"

namespace acp {

WindowView::WindowView(Window& window, DesktopPresenter& presenter, QWidget* parent)
    : QWidget(parent), window_(&window), presenter_(presenter), events_(new ControlEvents(*this)) {
    giveSizeIfNone(window);
    buildMenuCommands();
    buildExports();
    build();
    // This has to come last: it walks the items_ that build() fills and enables or disables the
    // actions the two steps before it made.
    refresh();
}

// The filter goes first: a child lowered behind its siblings is destroyed before it, and its
// destruction moves the focus, which would reach a view already taken apart.
WindowView::~WindowView() {
    delete events_;
}

// Appends to commands_ without emptying it, while menuShown_ is rebuilt from nothing;
// refreshCommands() therefore takes the old actions out first. A window that is not a w_large, or
// has no menu, adds no action.
void WindowView::buildMenuCommands() {
    auto* large = dynamic_cast<w_large*>(window_);
    menuShown_.clear();
    if (large && large->hasMenu) {
        for (const MenuItem& item : large->menu().items) {
            QString caption = qtext(item.caption);
            // A custom item gets its number as access key: number 3 with the caption "Total" is
            // shown as "&3 Total". The number is filled in before the caption, so a percent sign
            // within the caption is not taken for a placeholder.
            if (item.command == MenuCommand::Custom)
                caption = QStringLiteral("&%1 %2").arg(item.number).arg(caption);
            auto* action = new QAction(caption, this);
            // Custom items are named by their number, the others by the enumerator's value, so
            // reordering MenuCommand changes these object names.
            action->setObjectName(item.command == MenuCommand::Custom
                                      ? QStringLiteral("ue_cus_%1").arg(item.number)
                                      : QStringLiteral("command_%1").arg(static_cast<int>(item.command)));
            // The item is captured by value because the action outlives the loop's reference to
            // it.
            connect(action, &QAction::triggered, this, [this, item] { runCommand(item); });
            // Keys of the commands used most; they act in the window that has the focus.
            if (item.command == MenuCommand::Print) action->setShortcut(QKeySequence::Print);
            if (item.command == MenuCommand::Query) action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
            if (item.command == MenuCommand::Custom && item.number == 1) action->setShortcut(Qt::Key_F5);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // An action's shortcut is matched through the widgets it was added to; without this
            // line the keys set above would not fire.
            addAction(action);
            commands_.push_back(action);
            menuShown_.push_back(caption);
        }
    }
}

void WindowView::stopReading() {
    presenter_.stopReading();
}

// Builds a second set of actions and compares captions to decide which set stays. With equal
// captions the new set is deleted and the old one restored, so whoever holds those pointers keeps
// them and no signal goes out. Otherwise the old actions are deleted before commandsChanged, and a
// receiver must fetch commandActions() again.
void WindowView::refreshCommands() {
    if (!window_) return;
    const std::vector<QString> before = menuShown_;
    // Leaves commands_ empty, since buildMenuCommands() only appends to it.
    const std::vector<QAction*> old = std::exchange(commands_, {});
    buildMenuCommands();
    if (menuShown_ == before) {
        for (QAction* a : commands_) delete a;
        commands_ = old;
        return;
    }
    for (QAction* a : old) delete a;
    emit commandsChanged();
}

void WindowView::buildExports() {
    auto* large = dynamic_cast<w_large*>(window_);
    const bool hasGrid = std::any_of(window_->controls().begin(), window_->controls().end(),
                                     [](Control* c) { return c->kind() == ControlKind::DataView; });
    // Export actions need both a list and a w_large; in other windows exports_ stays empty.
    if (hasGrid && large) {
        auto exportAction = [this](const QString& caption, const char* name, ExportKind kind) {
            auto* action = new QAction(caption, this);
            action->setObjectName(name);
            connect(action, &QAction::triggered, this, [this, kind] {
                // A PDF is first tried as the printed report. Only a false from exportReport()
                // leads on to exporting the list itself.
                if (kind == ExportKind::Pdf && exportReport()) return;
                // The grid is looked up when the action is triggered, so the export follows the
                // focus of that moment.
                GridView* grid = activeGrid();
                if (grid && grid->model()->dataView())
                    exportInteractively(*this, presenter_, *grid->model()->dataView(), kind, exportSubject());
            });
            return action;
        };
        exports_ = {exportAction(QStringLiteral("导出表格(&E)…"), "export_table", ExportKind::Table),
                    exportAction(QStringLiteral("导出 PDF(&D)…"), "export_pdf", ExportKind::Pdf)};
    }
}

std::string WindowView::exportSubject() const {
    return window_ ? utf8(reportTitle(*window_)) : std::string();
}

// There are three outcomes. Without a record the result is true, so the caller does not fall back
// to the list after the window has already given its reason. A record without a data window gives
// false, and a complete one is exported.
bool WindowView::exportReport() {
    auto* large = dynamic_cast<w_large*>(window_);
    if (!large) return false;
    // The report as the preview shows it: its heading brought up to date, the preview's modifications
    // made. A window that could not prepare it has said why.
    std::optional<us_preview_parameter> record;
    // The record is prepared as an event of the window but declared outside it, because the export
    // runs after the dispatch has ended.
    presenter_.dispatch(*large, [&] {
        record = large->previewRecord();
        if (record) modifyForPreview(large->session(), *record);
    });
    if (!record) return true;
    if (!record->dw_datawindow_name) return false;
    exportInteractively(*this, presenter_, *record->dw_datawindow_name, ExportKind::Pdf, exportSubject());
    return true;
}

void WindowView::runCommand(const MenuItem& item) {
    // The cast gives null for a detached view as well as for a window of another class, so an
    // action triggered late does nothing.
    auto* large = dynamic_cast<w_large*>(window_);
    if (!large) return;
    presenter_.dispatch(*large, [&] { large->runCommand(item.command, item.number); });
}

// Makes the widgets first, then the links between them, then the layout, as a label's buddy may be
// a control that comes later in the list. stretched_ points into items_, so items_ must not grow
// or be reordered after this.
void WindowView::build() {
    for (Control* c : window_->controls()) {
        QWidget* w = makeControlWidget(*c, *this);
        // A control without a widget stays out of items_, and widgetOf() then answers nullptr for
        // it.
        if (!w) continue;
        w->setObjectName(QString::fromStdString(c->name()));
        w->installEventFilter(events_);
        // Within a grid it is the inner table that takes the focus, so it is watched too;
        // controlOf() maps it back to the same control.
        if (auto* grid = qobject_cast<GridView*>(w)) grid->table()->installEventFilter(events_);
        items_.push_back({c, w});
    }
    // A caption's access key is Qt's once the label knows its box; it then shows underlined.
    for (const ControlWidget& it : items_)
        if (auto* label = qobject_cast<QLabel*>(it.widget))
            if (auto* caption = dynamic_cast<Label*>(it.control); caption && caption->buddy)
                label->setBuddy(widgetOf(*caption->buddy));
    // The window's own layout when it places its controls; a form layout when it does not.
    byGeometry_ = placesItsControls(items_);
    if (byGeometry_) {
        const GeometryLayout layout = layoutByGeometry(items_, *window_);
        natural_ = layout.natural;
        overflow_ = layout.overflow;
        auto* large = dynamic_cast<w_large*>(window_);
        // With ib_resize_enable the model is told of a new size and no list is stretched by the
        // view. Otherwise the visible list with the largest area is chosen: 800 by 300 (240000)
        // wins over 500 by 400 (200000), and of equal areas the first one stays.
        if (!large || !large->ib_resize_enable) {
            int area = 0;
            for (const ControlWidget& it : items_)
                if (qobject_cast<GridView*>(it.widget) && it.control->visible() &&
                    it.control->geometry.width * it.control->geometry.height > area) {
                    area = it.control->geometry.width * it.control->geometry.height;
                    stretched_ = &it;
                }
        }
    } else {
        natural_ = layoutAsForm(*this, items_, *window_);
    }
}

// The width a list lacks is added to the preferred size but not to the minimum: a natural width of
// 800 with 120 missing asks for 920, while the user may still shrink the window to 800.
QSize WindowView::sizeHint() const {
    if (byGeometry_) return natural_ + QSize(listShortfall(), 0);
    return QWidget::sizeHint().expandedTo(natural_);
}

QSize WindowView::minimumSizeHint() const {
    return byGeometry_ ? natural_ : QWidget::minimumSizeHint();
}

bool WindowView::hasList() const {
    return std::any_of(items_.begin(), items_.end(), [](const ControlWidget& it) {
        return qobject_cast<GridView*>(it.widget) && it.control->visible();
    });
}

// Adds up columns, row header, the vertical scroll bar, the frame on both sides and two spare
// pixels. With columns of 700, a header of 30, a bar of 16 and a frame of 1 the need is 750, so a
// place 640 wide falls short by 110. Starting from 0 keeps a list that fits from narrowing the
// hint.
int WindowView::listShortfall() const {
    int shortfall = 0;
    for (const ControlWidget& it : items_) {
        auto* grid = qobject_cast<GridView*>(it.widget);
        if (!grid || !it.control->visible()) continue;
        const QTableView* t = grid->table();
        const int need = t->horizontalHeader()->length() + t->verticalHeader()->width() +
                         t->verticalScrollBar()->sizeHint().width() + 2 * t->frameWidth() + 2;
        shortfall = std::max(shortfall, need - scaled(it.control->geometry).width());
    }
    return shortfall;
}

QRect WindowView::placeOf(const ControlWidget& item) const {
    QRect r = scaled(item.control->geometry);
    if (!stretched_ || grown_.isNull()) return r;
    // Compared by address, so callers must pass an element of items_ and not a copy.
    if (&item == stretched_) return QRect(r.topLeft(), r.size() + grown_);
    const QRect list = scaled(stretched_->control->geometry);
    // A control below the list moves down and one to its right moves right; one that is both moves
    // both ways, and one beside neither edge stays put. If the list grew by 50 pixels in height, a
    // button below it at 320 goes to 370.
    if (r.top() >= list.bottom()) r.translate(0, grown_.height());
    if (r.left() >= list.right()) r.translate(grown_.width(), 0);
    return r;
}

// Clearing window_ first turns gesture() and refresh() into no-ops while the grids and strips let
// go. The widgets are not deleted here; only the pairs are dropped, as their control pointers must
// not be used after the window has gone.
void WindowView::detach() {
    window_ = nullptr;
    for (const ControlWidget& it : items_) {
        if (auto* grid = qobject_cast<GridView*>(it.widget)) grid->detach();
        if (auto* strip = qobject_cast<StripView*>(it.widget)) strip->detach();
    }
    items_.clear();
}

void WindowView::gesture(const std::function<void()>& act) {
    if (window_) presenter_.dispatch(*window_, act);
}

const ControlWidget* WindowView::itemOf(const Control& control) const {
    for (const ControlWidget& it : items_)
        if (it.control == &control) return &it;
    return nullptr;
}

Control* WindowView::controlOf(const QObject* widget) const {
    for (const ControlWidget& it : items_) {
        if (it.widget == widget) return it.control;
        if (auto* grid = qobject_cast<GridView*>(it.widget); grid && grid->table() == widget)
            return it.control;
    }
    return nullptr;
}

QWidget* WindowView::widgetOf(const Control& control) const {
    const ControlWidget* it = itemOf(control);
    return it ? it->widget : nullptr;
}

GridView* WindowView::gridOf(const DataView& view) const {
    for (const ControlWidget& it : items_)
        if (auto* grid = qobject_cast<GridView*>(it.widget); grid && grid->model()->dataView() == &view)
            return grid;
    return nullptr;
}

std::vector<GridView*> WindowView::grids() const {
    std::vector<GridView*> out;
    for (const ControlWidget& it : items_)
        if (auto* grid = qobject_cast<GridView*>(it.widget)) out.push_back(grid);
    return out;
}

// A table with the focus wins at once. Otherwise the largest area decides, and bestArea starts at
// -1 so that a shown grid of size zero still counts. Visibility is asked relative to this view, so
// the answer does not depend on the view itself being on screen. Gives nullptr when no grid
// qualifies.
GridView* WindowView::activeGrid() const {
    GridView* best = nullptr;
    int bestArea = -1;
    for (GridView* g : grids()) {
        if (g->table()->hasFocus()) return g;
        if (!g->isVisibleTo(this)) continue;
        const int area = g->width() * g->height();
        if (area > bestArea) {
            best = g;
            bestArea = area;
        }
    }
    return best;
}

void WindowView::takeTyping(const Control& control) {
    if (!window_ || window_->isClosed()) return;
    // The acp:: is needed, because this method's own name hides the free function.
    if (const ControlWidget* it = itemOf(control))
        if (auto* edit = qobject_cast<QLineEdit*>(it->widget)) acp::takeTyping(*it->control, *edit);
}

void WindowView::refreshControl(const Control& control) {
    if (const ControlWidget* it = itemOf(control)) refreshItem(*it);
}

void WindowView::refreshItem(const ControlWidget& item) {
    Control& c = *item.control;
    QWidget* w = item.widget;
    // A form layout leaves out group boxes without a caption.
    const bool keptHidden = !byGeometry_ && c.kind() == ControlKind::GroupBox && c.text().empty();
    // Visibility is compared relative to the view: in a view not yet shown, isVisible() would
    // report every widget as hidden.
    if (!keptHidden && w->isVisibleTo(this) != c.visible()) w->setVisible(c.visible());
    w->setEnabled(c.enabled());
    if (byGeometry_) {
        const QRect r = placeOf(item);
        if (w->geometry() != r) w->setGeometry(r);
    }
    if (c.kind() != ControlKind::DataView) {
        showControl(c, *w);
    } else if (auto* strip = qobject_cast<StripView*>(w)) {
        strip->refresh();
    } else if (auto* grid = qobject_cast<GridView*>(w)) {
        grid->refresh();
        // idw_lock is a DataView pointer and c a Control. DataViewControl derives from both, so
        // the address has to pass through it for the comparison to hold.
        if (auto* large = dynamic_cast<w_large*>(window_);
            large && large->idw_lock == static_cast<DataView*>(static_cast<DataViewControl*>(&c)))
            grid->setLockedColumns(large->lockedColumns);
    }
}

void WindowView::refresh() {
    if (!window_ || window_->isClosed()) return;
    // A plain flag, not a counter: nothing called before it is cleared may go through
    // focusControl(), which resets it on its way out.
    refreshing_ = true;
    setWindowTitle(qtext(window_->shownTitle()));
    for (const ControlWidget& it : items_) refreshItem(it);
    // The commands act on whole lists: they wait while one is still read.
    const bool reading = std::any_of(items_.begin(), items_.end(), [](const ControlWidget& it) {
        auto* list = dynamic_cast<DataViewControl*>(it.control);
        return list && list->isReading();
    });
    for (const auto* actions : {&commands_, &exports_})
        for (QAction* a : *actions) a->setEnabled(!reading);
    refreshing_ = false;
}

void WindowView::focusControl(const Control& control) {
    QWidget* w = widgetOf(control);
    if (auto* grid = qobject_cast<GridView*>(w)) w = grid->table();
    if (!w || w->hasFocus()) return;
    // The model moves the focus for the keys (Tab, Enter) as Qt would: the style then draws it on
    // every control, buttons and drop-down lists too.
    w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    // Marks the focus change as the model's own, so that it is not reported back as the user's.
    refreshing_ = true;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
    refreshing_ = false;
}

void WindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!window_ || window_->isClosed() || !byGeometry_) return;
    if (stretched_) {
        // Growth is not allowed below zero: with a natural size of 800 by 600, a view of 1000 by
        // 560 gives 200 by 0, and the height keeps its planned places.
        grown_ = (size() - natural_).expandedTo(QSize(0, 0));
        for (const ControlWidget& it : items_) it.widget->setGeometry(placeOf(it));
        return;
    }
    // The view also covers what the controls reach beyond the window's edge, so that part is taken
    // off before the model hears of its size: 3000 units with an overflow of 100 make a window of
    // 2900.
    const QSize units = toUnits(size()) - overflow_;
    // Without this test a change too small to alter the size in units would still run as an event
    // of the window.
    if (units.width() == window_->width && units.height() == window_->height) return;
    presenter_.dispatch(*window_, [this, units] { window_->resize(units.width(), units.height()); });
}

}  // namespace acp
