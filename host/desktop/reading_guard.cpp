#include "host/desktop/reading_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "host/desktop/grid.h"

namespace acp {

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

// The keys that move through the rows, and nothing else.
bool movesThroughRows(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

}  // namespace

ReadingGuard::ReadingGuard(QWidget& sheet, std::function<void()> stop)
    : sheet_(&sheet), stop_(std::move(stop)) {
    qApp->installEventFilter(this);
}

ReadingGuard::~ReadingGuard() {
    qApp->removeEventFilter(this);
}

bool ReadingGuard::inGrid(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const GridView*>(w)) return sheet_ && sheet_->isAncestorOf(w);
    return false;
}

bool ReadingGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type())) return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && widget && (modal == widget || modal->isAncestorOf(widget)))
        return false;
    if (!inGrid(widget) || event->type() == QEvent::Shortcut) return true;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
        event->type() != QEvent::ShortcutOverride)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape && event->type() == QEvent::KeyPress && stop_) stop_();
    return !movesThroughRows(key);
}

}  // namespace acp
