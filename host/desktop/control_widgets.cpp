#include "host/desktop/control_widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolBar>

#include "host/desktop/control_traits.h"
#include "host/desktop/grid.h"
#include "host/desktop/presenter.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/strip.h"
#include "host/desktop/window_view.h"
#include "host/runtime/session.h"
#include "host/services/host_window_classes.h"

namespace acp {

namespace {

// Typing reaches the control as it happens. A search box acts on every keystroke, so the window
// shows at once what it narrowed.
void handOverTyping(QLineEdit& edit, WindowView& view, Control& c) {
    if (dynamic_cast<uo_sle_find*>(&c))
        QObject::connect(&edit, &QLineEdit::textEdited, &view,
                         [&view, &c] { view.gesture([&view, &c] { view.takeTyping(c); }); });
    else
        QObject::connect(&edit, &QLineEdit::textEdited, &view, [&view, &c] { view.takeTyping(c); });
}

QIcon pickIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 90, 160));
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(3.5 + i * 4.5, 11), 1.6, 1.6);
    return QIcon(pm);
}

}  // namespace

QWidget* makeControlWidget(Control& c, WindowView& view) {
    switch (c.kind()) {
        case ControlKind::Label: {
            if (isDash(c)) {
                // An empty label between two boxes is the range's dash; a flat one is drawn as a rule.
                if (c.geometry.height > 0 && c.geometry.height < 20) {
                    auto* rule = new QFrame(&view);
                    rule->setAutoFillBackground(true);
                    rule->setBackgroundRole(QPalette::WindowText);
                    return rule;
                }
                auto* dash = new QLabel(QStringLiteral("—"), &view);
                dash->setAlignment(Qt::AlignCenter);
                return dash;
            }
            auto* label = new QLabel(&view);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setIndent(4);  // air between a caption and its box
            // A narrow label between two boxes ("至", "_____") sits in the middle of its gap.
            if (c.geometry.width > 0 && c.geometry.width <= 150) label->setAlignment(Qt::AlignCenter);
            return label;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(&view);
        case ControlKind::Line: {
            auto* line = new QFrame(&view);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            return line;
        }
        case ControlKind::Picture:
            // The pick indicator shows inside each look-up box instead.
            return nullptr;
        case ControlKind::SingleEdit: {
            auto* edit = new QLineEdit(&view);
            if (auto* box = dynamic_cast<uo_singleedit*>(&c); box && box->limit > 0)
                edit->setMaxLength(box->limit);  // characters; the box cuts at its byte limit
            if (isLookup(c)) {
                QAction* pick = edit->addAction(pickIcon(), QLineEdit::TrailingPosition);
                pick->setToolTip(QStringLiteral("选择（F2 或双击）"));
                QObject::connect(pick, &QAction::triggered, &view, [&view, &c] {
                    view.takeTyping(c);
                    view.gesture([&c] { static_cast<uo_singleedit&>(c).pick(); });
                });
            }
            handOverTyping(*edit, view, c);
            return edit;
        }
        case ControlKind::EditMask: {
            auto& box = static_cast<uo_editmask&>(c);
            auto* edit = new QLineEdit(&view);
            if (box.mask == uo_editmask::Mask::Date) {
                edit->setInputMask("9999/99/99;_");
            } else if (box.mask == uo_editmask::Mask::Month) {
                edit->setInputMask("9999/99;_");
            } else {
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                edit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression("-?[0-9,]*\\.?[0-9]*"), edit));
                if (!box.maximum.empty()) edit->setToolTip(QStringLiteral("最大 ") + qtext(box.maximum));
            }
            handOverTyping(*edit, view, c);
            return edit;
        }
        case ControlKind::DropDownListBox: {
            auto& list = static_cast<uo_dropdownlistbox&>(c);
            auto* combo = new QComboBox(&view);
            for (const std::string& item : list.items) combo->addItem(qtext(item));
            QObject::connect(combo, &QComboBox::activated, &view, [&view, &list](int index) {
                if (index < 0 || index >= static_cast<int>(list.items.size())) return;
                const std::string choice = list.items[static_cast<std::size_t>(index)];
                view.gesture([&list, choice] { list.choose(choice); });
            });
            return combo;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(&view);
            QObject::connect(box, &QCheckBox::clicked, &view,
                             [&view, &c] { view.gesture([&c] { static_cast<uo_checkbox&>(c).click(); }); });
            return box;
        }
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(&view);
            radio->setAutoExclusive(false);
            QObject::connect(radio, &QRadioButton::clicked, &view, [&view, &c] {
                view.gesture([&c] { static_cast<uo_radiobutton&>(c).click(); });
            });
            return radio;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(&view);
            button->setAutoDefault(false);
            button->setDefault(false);
            QObject::connect(button, &QPushButton::clicked, &view,
                             [&view, &c] { view.gesture([&c] { static_cast<CommandButton&>(c).click(); }); });
            return button;
        }
        case ControlKind::DataView: {
            auto& control = static_cast<DataViewControl&>(c);
            if (isStrip(c)) {
                auto* strip = new StripView(control, &view);
                strip->onChange = [&view, &control](const std::string& column, const std::string& value) {
                    view.gesture([&control, column, value] { control.changeCell(1, column, value); });
                };
                return strip;
            }
            auto* grid = new GridView(control, &view);
            grid->onRowClicked = [&view, &control](long row) {
                view.gesture([&control, row] { control.clickRow(row); });
            };
            grid->onRowDoubleClicked = [&view, &control](long row) {
                view.gesture([&control, row] { control.doubleClickRow(row); });
            };
            grid->onSortRequested = [&view, &control](const std::string& keys) {
                view.gesture([&] {
                    // Rows still read say why they wait; a column that does not sort says nothing.
                    const GbkText error = control.setSort(keys);
                    if (!error.empty() && control.isReading())
                        control.window().session().messageBox(control.window().session().gs_tsxx, error);
                });
            };
            auto place = [&view, &control](const std::string& column) {
                return ColumnPlace{view.window()->className(), control.name(), column};
            };
            grid->setChosenWidths([&view, place](const std::string& column) {
                return view.window() ? view.presenter().chosenWidth(place(column)) : 0;
            });
            grid->onWidthChosen = [&view, place](const std::string& column, int width) {
                if (view.window()) view.presenter().rememberWidth(place(column), width);
            };
            grid->onStopReading = [&view] { view.stopReading(); };
            return grid;
        }
        case ControlKind::Toolbar: {
            auto* bar = new QToolBar(&view);
            bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // Compact, so the bar fits the strip the window gives it.
            bar->setStyleSheet("QToolBar { padding: 0px; spacing: 1px; } QToolButton { padding: 1px 4px; }");
            for (QAction* a : view.commandActions()) bar->addAction(a);
            QAction* exports = nullptr;
            if (!view.exportActions().empty()) {
                exports = bar->addSeparator();
                for (QAction* a : view.exportActions()) bar->addAction(a);
            }
            // The commands replaced go with their actions; the new ones join before the exports.
            QObject::connect(&view, &WindowView::commandsChanged, bar, [&view, bar, exports] {
                for (QAction* a : view.commandActions()) bar->insertAction(exports, a);
            });
            return bar;
        }
    }
    return nullptr;
}

}  // namespace acp
