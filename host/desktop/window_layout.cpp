/*
 * Turns a window's controls into widget positions, either from their geometry in host units or as
 * a form built from their order and kind. A caller first lets giveSizeIfNone fill in a missing
 * window size, then asks placesItsControls which way applies. Both layouts return the pixel size
 * the content wants, and the geometry one also returns how far that exceeds the window's size in
 * host units. Rounding and the unit scale are kept in px and toUnits.
 */
#include "host/desktop/window_layout.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "host/desktop/control_traits.h"
#include "host/desktop/grid.h"
#include "host/runtime/window.h"
#include "host/services/w_large.h"

namespace acp {

namespace {

int px(int units, double scale) {
    return static_cast<int>(std::lround(units * scale));
}

// The window's own size in pixels; invalid when it gives none.
QSize ownSize(const Window& window) {
    return window.width > 0 && window.height > 0
               ? QSize(px(window.width, kScaleX), px(window.height, kScaleY))
               : QSize();
}

// A control at exactly 0, 0 counts as not placed.
bool hasPosition(const Control& c) {
    return c.geometry.x != 0 || c.geometry.y != 0;
}

}  // namespace

QRect scaled(const Geometry& g) {
    return QRect(px(g.x, kScaleX), px(g.y, kScaleY), std::max(1, px(g.width, kScaleX)),
                 std::max(1, px(g.height, kScaleY)));
}

QSize toUnits(QSize pixels) {
    return QSize(static_cast<int>(std::lround(pixels.width() / kScaleX)),
                 static_cast<int>(std::lround(pixels.height() / kScaleY)));
}

// Takes the furthest right and bottom edges of the visible, sized controls plus 20 units: a
// control at x 100 that is 500 wide gives a window 620 wide. If no such edge is found the window
// stays without a size.
void giveSizeIfNone(Window& window) {
    if (window.width > 0 && window.height > 0) return;
    int right = 0, bottom = 0;
    for (const Control* c : window.controls()) {
        if (!c->visible() || c->geometry.width <= 0 || c->geometry.height <= 0) continue;
        right = std::max(right, c->geometry.x + c->geometry.width);
        bottom = std::max(bottom, c->geometry.y + c->geometry.height);
    }
    if (right == 0 || bottom == 0) return;
    window.width = right + 20;
    window.height = bottom + 20;
    if (auto* large = dynamic_cast<w_large*>(&window); large && large->ib_resize_enable)
        large->inv_resize.of_setorigsize(window.width, window.height);
}

// At least one control must have a position and at least half must have a size: of 5 controls, 3
// with a size are enough and 2 are not. An empty list gives false.
bool placesItsControls(const std::vector<ControlWidget>& items) {
    int positioned = 0, sized = 0;
    for (const ControlWidget& it : items) {
        if (hasPosition(*it.control)) ++positioned;
        if (it.control->geometry.width > 0 && it.control->geometry.height > 0) ++sized;
    }
    return positioned >= 1 && 2 * sized >= static_cast<int>(items.size());
}

GeometryLayout layoutByGeometry(const std::vector<ControlWidget>& items, const Window& window) {
    QRect box;
    for (const ControlWidget& it : items) {
        it.widget->setGeometry(scaled(it.control->geometry));
        // A group box goes behind its siblings, or it could cover the controls inside its frame.
        if (it.control->kind() == ControlKind::GroupBox) it.widget->lower();
        if (it.control->visible()) box |= it.widget->geometry();
    }
    GeometryLayout out;
    const QSize own = ownSize(window);
    out.natural = own.isValid() ? own : QSize(box.right() + 12, box.bottom() + 12);
    // A window drawn smaller than its controls would cut them: the screen gets the room they need,
    // and the model's window size stays the size the controls were laid out for.
    out.natural = out.natural.expandedTo(QSize(box.right() + 8, box.bottom() + 8));
    const QSize units = toUnits(out.natural);
    // For example, a window 1000 units wide is 280 pixels. If its controls need 307 pixels, that
    // is 1096 units, and the overflow is 96.
    out.overflow =
        QSize(std::max(0, units.width() - window.width), std::max(0, units.height() - window.height));
    return out;
}

// Goes through the controls once, in their order. row is the line that the next box joins; null
// means that it must start a new one. Captions wait in pendingLabels and buttons are held back for
// the end.
QSize layoutAsForm(QWidget& host, const std::vector<ControlWidget>& items, const Window& window) {
    auto* outer = new QVBoxLayout(&host);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(8);
    QHBoxLayout* row = nullptr;
    std::vector<QWidget*> rowLabels, buttons, pendingLabels;
    bool hasGrid = false;
    auto newRow = [&]() {
        row = new QHBoxLayout;
        row->setSpacing(6);
        outer->addLayout(row);
        return row;
    };
    // Captions that found no box stand on rows of their own.
    auto flushLabels = [&]() {
        for (QWidget* l : pendingLabels) {
            // The cast relies on a Label control being shown by a QLabel, as only those are put in
            // pendingLabels.
            static_cast<QLabel*>(l)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            newRow()->addWidget(l, 1);
        }
        pendingLabels.clear();
        row = nullptr;
    };
    // Captions pair with the boxes that follow them, in order; a second box without a caption of
    // its own (a range's upper end) joins the row before it.
    for (const ControlWidget& it : items) {
        const ControlKind kind = it.control->kind();
        if (kind == ControlKind::Toolbar) {
            // Without margins the toolbar reaches the window's edges; it goes to the top wherever
            // it stands in the list.
            outer->setContentsMargins(0, 0, 0, 0);
            outer->insertWidget(0, it.widget);
            continue;
        }
        if (kind == ControlKind::Button) {
            buttons.push_back(it.widget);
            continue;
        }
        if (kind == ControlKind::GroupBox && it.control->text().empty()) {
            it.widget->hide();
            continue;
        }
        if (kind == ControlKind::DataView) {
            // Captions still waiting belong above the list, so they are placed before it.
            flushLabels();
            outer->addWidget(it.widget, 1);
            hasGrid = true;
            continue;
        }
        // A label that is only a dash is no caption: it goes on into the current row, between the
        // two boxes of a range.
        if (kind == ControlKind::Label && !isDash(*it.control)) {
            pendingLabels.push_back(it.widget);
            continue;
        }
        if (kind == ControlKind::GroupBox || kind == ControlKind::Line) {
            flushLabels();
            newRow()->addWidget(it.widget, 1);
            row = nullptr;
            continue;
        }
        // Captions A and B followed by boxes 1, 2 and 3 give the rows "A 1" and "B 2 3".
        if (!pendingLabels.empty()) {
            QWidget* label = pendingLabels.front();
            pendingLabels.erase(pendingLabels.begin());
            newRow()->addWidget(label);
            rowLabels.push_back(label);
        } else if (!row) {
            newRow();
        }
        const bool wide = takesTyping(kind) || kind == ControlKind::DropDownListBox;
        if (wide) it.widget->setMinimumWidth(160);
        // Boxes for typing and drop-downs share the spare width; other widgets keep their own.
        row->addWidget(it.widget, wide ? 1 : 0);
    }
    flushLabels();
    // Labels at the start of a row share one width, so the boxes line up.
    int labelWidth = 0;
    for (QWidget* l : rowLabels) labelWidth = std::max(labelWidth, l->sizeHint().width());
    for (QWidget* l : rowLabels) l->setMinimumWidth(labelWidth);
    if (!buttons.empty()) {
        auto* buttonRow = new QHBoxLayout;
        buttonRow->addStretch(1);
        for (QWidget* b : buttons) buttonRow->addWidget(b);
        outer->addLayout(buttonRow);
    }
    // With no list to take up the spare height, a stretch keeps the rows together at the top.
    if (!hasGrid) outer->addStretch(1);
    const QSize natural = ownSize(window);
    // A window with a list is as wide as the list's columns (the presenter keeps it on screen).
    int listWidth = 0;
    for (const ControlWidget& it : items)
        if (auto* g = qobject_cast<GridView*>(it.widget))
            listWidth = std::max(listWidth, g->table()->horizontalHeader()->length() +
                                                g->table()->verticalHeader()->sizeHint().width() + 48);
    // The window's own size is the lower bound; the list's or form's needs can only enlarge it.
    return natural.expandedTo(hasGrid ? QSize(std::max(listWidth, 720), 420) : QSize(340, 0));
}

}  // namespace acp
