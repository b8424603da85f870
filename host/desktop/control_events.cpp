#include "host/desktop/control_events.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShortcutEvent>

#include "host/desktop/control_sync.h"
#include "host/desktop/control_traits.h"
#include "host/desktop/window_view.h"
#include "host/runtime/window.h"
#include "host/services/host_window_classes.h"

namespace acp {

namespace {

CommandButton* cancelButton(const Window& window) {
    for (Control* c : window.controls())
        if (auto* b = dynamic_cast<CommandButton*>(c); b && b->isCancel && b->visible() && b->enabled())
            return b;
    return nullptr;
}

// The list a search box narrows: the window's first shown list.
DataViewControl* listBeside(const Window& window) {
    for (Control* c : window.controls())
        if (auto* list = dynamic_cast<DataViewControl*>(c); list && list->visible()) return list;
    return nullptr;
}

}  // namespace

void escapeWindow(Window& window) {
    if (window.isClosed() || window.type != WindowType::Response) return;
    if (CommandButton* cancel = cancelButton(window)) {
        cancel->click();
        return;
    }
    window.closeWindow();
}

ControlEvents::ControlEvents(WindowView& view) : QObject(&view), view_(view) {}

bool ControlEvents::keyPress(Control& c, QWidget& widget, const QKeyEvent& key) {
    Window& window = *view_.window();
    const ControlKind kind = c.kind();
    const int k = key.key();
    if (kind == ControlKind::DataView && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        // Enter on a list row answers the window's default button (a pick list's OK); in a list
        // without one it drills down as the double-click does.
        for (Control* other : window.controls())
            if (auto* b = dynamic_cast<CommandButton*>(other);
                b && b->isDefault && b->visible() && b->enabled()) {
                view_.gesture([b] { b->click(); });
                return true;
            }
        auto& list = static_cast<DataViewControl&>(c);
        if (list.rowCount() == 0 || list.getRow() < 1) return false;
        view_.gesture([&list] { list.doubleClickRow(list.getRow()); });
        return true;
    }
    if (kind == ControlKind::DataView || kind == ControlKind::Toolbar || kind == ControlKind::GroupBox) {
        if (k == Qt::Key_Escape) {
            // The control has the key first (it answers the cancel button); a response window
            // without one that it leaves open closes.
            view_.gesture([&c, &window] {
                const bool answered = cancelButton(window) != nullptr;
                c.pressKey(kKeyEsc);
                if (!answered) escapeWindow(window);
            });
            return true;
        }
        return false;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        view_.takeTyping(c);
        // Enter commits: the box shows the model's rendering again.
        forgetShownText(widget);
        QPointer<QWidget> alive = &widget;
        view_.gesture([&c] { c.pressKey(kKeyEnter); });
        if (alive && view_.window() && !view_.window()->isClosed()) view_.refreshControl(c);
        return true;
    }
    if (k == Qt::Key_Escape) {
        view_.takeTyping(c);
        view_.gesture([&c] { c.pressKey(kKeyEsc); });
        return true;
    }
    if (k == Qt::Key_Down && dynamic_cast<uo_sle_find*>(&c)) {
        // From the search box down into the list it narrowed, at its first row.
        DataViewControl* list = listBeside(window);
        if (!list || list->rowCount() == 0) return false;
        view_.takeTyping(c);
        view_.gesture([list] {
            if (list->getRow() < 1) list->setRow(1);
            list->setFocus();
        });
        return true;
    }
    if (k == Qt::Key_F2 && isLookup(c)) {
        view_.takeTyping(c);
        view_.gesture([&c] { static_cast<uo_singleedit&>(c).pick(); });
        return true;
    }
    if (k == Qt::Key_Tab && c.tabOrder > 0 && key.modifiers() == Qt::NoModifier) {
        view_.takeTyping(c);
        view_.gesture([&c] { c.pressKey(kKeyTab); });
        return true;
    }
    if (k == Qt::Key_Space &&
        (kind == ControlKind::CheckBox || kind == ControlKind::RadioButton || kind == ControlKind::Button)) {
        view_.gesture([&c] { c.pressKey(32); });
        return true;
    }
    return false;
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
    Window* window = view_.window();
    Control* c = window && !window->isClosed() ? view_.controlOf(watched) : nullptr;
    QWidget* widget = c ? view_.widgetOf(*c) : nullptr;
    if (!c || !widget) return false;
    switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(*c, *widget, static_cast<const QKeyEvent&>(*event));
        case QEvent::Shortcut: {
            // An access key (Alt+letter) answers as the model says: a check box toggles through its
            // events, a box takes the focus the model gives it, a button is pressed, a caption hands
            // the focus to its box; Qt's own handling would bypass the model.
            const int key = static_cast<QShortcutEvent*>(event)->key()[0].key();
            const bool letter =
                (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
            if (!letter) return false;
            if (Control* typing = window->focused()) view_.takeTyping(*typing);
            view_.gesture([window, key] { window->pressMnemonic(static_cast<char>(key)); });
            return true;
        }
        case QEvent::MouseButtonDblClick:
            if (!isLookup(*c)) return false;
            view_.takeTyping(*c);
            view_.gesture([c] { static_cast<uo_singleedit*>(c)->pick(); });
            return true;
        case QEvent::FocusIn: {
            // Only the user's own moves (click, Tab) go to the model; Qt's first focus of a new window
            // gives way to the focus the window chose.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool byUser = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                                reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
            if (byUser && !view_.refreshing() && !c->hasFocus()) view_.gesture([c] { c->setFocus(); });
            return false;
        }
        case QEvent::FocusOut:
            if (takesTyping(c->kind())) {
                view_.takeTyping(*c);
                // The box shows the model's own rendering again (grouping, date mask).
                forgetShownText(*widget);
                view_.refreshControl(*c);
            }
            return false;
        default:
            return false;
    }
}

}  // namespace acp
