/*
 * Shows row 1 of a data view as a row of labelled editors and reports the user's edits. Data flows
 * in through refresh(), which rebuilds the widgets when the view's data object changes, then sets
 * lists, values and enabled state. Edits flow out through the lambdas made in rebuild(), which
 * hand onChange a column name and the text to store. Both directions meet in editors_, which ties
 * each column to its widget and, for a drop-down, to its stored values.
 */
#include "host/desktop/strip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "host/desktop/qt_text.h"
#include "host/desktop/search_completer.h"
#include "host/runtime/convert.h"
#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_columns.h"
#include "host/runtime/dataview/grid_model.h"

namespace acp {

// gridItems() maps grid columns to item indexes: with {0, 3, 5}, column 2 gives items[5]. The
// result points into the compiled view, so it must not be kept beyond it.
const DetailItem* gridItem(const DataView& view, int column) {
    const CompiledView* v = view.view();
    if (!v || column < 0) return nullptr;
    const std::vector<int> items = gridItems(*v);
    if (column >= static_cast<int>(items.size())) return nullptr;
    return &v->items[static_cast<std::size_t>(items[static_cast<std::size_t>(column)])].def;
}

StripView::StripView(DataView& view, QWidget* parent)
    : QWidget(parent), view_(&view), layout_(new QHBoxLayout(this)) {
    layout_->setContentsMargins(6, 2, 6, 2);
    layout_->setSpacing(8);
    refresh();
}

// Afterwards refresh() returns at once and itemValue() finds nothing, so a drop-down reports no
// more choices.
void StripView::detach() {
    view_ = nullptr;
    editors_.clear();
}

// Looks the editor up by widget because Editor records move as editors_ grows. The pointer holds
// until the list is refilled or the editors are rebuilt.
const std::string* StripView::itemValue(const QWidget* combo, int index) const {
    for (const Editor& ed : editors_)
        if (ed.widget == combo && index >= 0 && index < static_cast<int>(ed.values.size()))
            return &ed.values[static_cast<std::size_t>(index)];
    return nullptr;
}

void StripView::rebuild() {
    // takeAt() hands over the layout item but deleting that leaves its widget alive, so both are
    // deleted; the stretch has a null widget.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    editors_.clear();
    shape_ = view_->dataObject();
    const GridModel& grid = view_->grid();
    for (int c = 0; c < grid.columnCount(); ++c) {
        const DetailItem* item = gridItem(*view_, c);
        if (!item || item->hidden) continue;
        const std::string column = grid.columnName(c);
        if (const std::string heading = grid.header(c); !heading.empty())
            layout_->addWidget(new QLabel(qtext(heading), this));
        // The -1 differs from a real row count, so the first refresh fills the list.
        Editor e{column, nullptr, {}, -1};
        if (item->edit == EditStyle::DropDown) {
            auto* combo = new QComboBox(this);
            combo->setMinimumWidth(260);
            combo->setMaxVisibleItems(20);
            // The signal activated comes from the user's choice, not from setCurrentIndex(), so
            // refresh() does not report its own changes.
            auto choose = [this, combo, column](int index) {
                if (const std::string* value = itemValue(combo, index); value && onChange)
                    onChange(column, *value);
            };
            connect(combo, &QComboBox::activated, this, choose);
            // Typing finds an item by its code, its name or the name's pinyin.
            makeSearchable(*combo, [this, combo](int index) {
                std::vector<std::string> texts = {gbkText(combo->itemText(index))};
                if (const std::string* value = itemValue(combo, index)) texts.push_back(*value);
                return texts;
            });
            e.widget = combo;
        } else if (item->edit == EditStyle::CheckBox) {
            auto* box = new QCheckBox(qtext(item->checkboxText), this);
            connect(box, &QCheckBox::clicked, this, [this, column](bool on) {
                if (onChange) onChange(column, on ? "1" : "0");
            });
            e.widget = box;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setMinimumWidth(120);
            connect(edit, &QLineEdit::editingFinished, this, [this, edit, column] {
                // A refresh can itself end an edit, for instance by disabling the focused field;
                // the flag keeps that from being stored as a user's change.
                if (!refreshing_ && onChange) onChange(column, gbkText(edit->text()));
            });
            e.widget = edit;
        }
        layout_->addWidget(e.widget);
        editors_.push_back(std::move(e));
    }
    layout_->addStretch(1);
}

void StripView::refresh() {
    if (!view_) return;
    if (shape_ != view_->dataObject()) rebuild();
    refreshing_ = true;
    const bool hasRow = view_->rowCount() >= 1;
    for (Editor& e : editors_) {
        e.widget->setEnabled(hasRow && !view_->readOnly());
        const Value current = hasRow ? view_->getItem(1, e.column) : Value();
        const std::string value = toText(current);
        if (auto* combo = qobject_cast<QComboBox*>(e.widget)) {
            const DetailItem* item = nullptr;
            for (int c = 0; c < view_->grid().columnCount(); ++c)
                if (view_->grid().columnName(c) == e.column) item = gridItem(*view_, c);
            DataView* child = view_->getChild(e.column);
            if (child && item && child->rowCount() != e.childRows) {
                // The child view's rows are the list: what it shows and what it stores.
                combo->clear();
                e.values.clear();
                // Rows count from 1 and items from 0: row 3 becomes item 2, in the combo box and
                // in e.values alike.
                for (long r = 1; r <= child->rowCount(); ++r) {
                    combo->addItem(qtext(toText(child->getItem(r, item->dropdown.displayColumn))));
                    e.values.push_back(toText(child->getItem(r, item->dropdown.dataColumn)));
                }
                e.childRows = child->rowCount();
                // Runs after both lists are filled, because the search texts are read from them.
                refreshSearch(*combo);
            }
            int index = -1;
            // Of several items with the same trimmed code the last wins; -1 clears the choice.
            for (std::size_t i = 0; i < e.values.size(); ++i)
                // A code chosen is an item, the empty one (a unit of its own) too; no choice yet is none.
                if (!current.isNull() && trim(e.values[i]) == trim(value)) index = static_cast<int>(i);
            // Setting the same index again would overwrite a search being typed.
            if (combo->currentIndex() != index) combo->setCurrentIndex(index);
        } else if (auto* box = qobject_cast<QCheckBox*>(e.widget)) {
            box->setChecked(current.isNumeric() && current.asDouble() != 0);
        } else if (auto* edit = qobject_cast<QLineEdit*>(e.widget)) {
            if (!edit->hasFocus()) edit->setText(qtext(value));
        }
    }
    refreshing_ = false;
}

}  // namespace acp
