#include "host/desktop/window_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "host/desktop/desktop.h"
#include "host/desktop/grid.h"
#include "host/desktop/presenter.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/strip.h"
#include "host/runtime/controls.h"
#include "host/runtime/session.h"
#include "host/runtime/window.h"
#include "host/services/grid_export.h"
#include "host/services/w_large.h"

namespace acp {

namespace {

// The text of the model a widget last showed, so a refresh leaves the user's unfinished typing alone.
constexpr const char* kShownText = "acpShownText";

bool isDash(const Control& c) {
    return c.kind() == ControlKind::Label && c.text().empty();
}

bool isLookup(const Control& c) {
    auto* box = dynamic_cast<const uo_singleedit*>(&c);
    return box && box->isLookup();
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

int px(int units, double scale) {
    return static_cast<int>(std::lround(units * scale));
}

QRect scaled(const Geometry& g) {
    return QRect(px(g.x, WindowView::kScaleX), px(g.y, WindowView::kScaleY),
                 std::max(1, px(g.width, WindowView::kScaleX)),
                 std::max(1, px(g.height, WindowView::kScaleY)));
}

bool hasPosition(const Control& c) {
    return c.geometry.x != 0 || c.geometry.y != 0;
}

// A data view laid out one row high is a criteria strip, not a list.
bool isStrip(const Control& c) {
    return c.kind() == ControlKind::DataView && c.geometry.height > 0 && c.geometry.height < 200;
}

bool takesTyping(ControlKind k) {
    return k == ControlKind::SingleEdit || k == ControlKind::EditMask;
}

// A window whose definition gives no size gets the size its laid-out controls need, so resizing it on
// screen grows its controls from there (the resize service measures from the window's size).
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

}  // namespace

WindowView::WindowView(Window& window, DesktopPresenter& presenter, QWidget* parent)
    : QWidget(parent), window_(&window), presenter_(presenter) {
    giveSizeIfNone(window);
    buildCommands();
    build();
    refresh();
}

WindowView::~WindowView() = default;

void WindowView::buildCommands() {
    auto* large = dynamic_cast<w_large*>(window_);
    if (large && large->hasMenu) {
        for (const MenuItem& item : large->menu().items) {
            QString caption = qtext(item.caption);
            if (item.command == MenuCommand::Custom)
                caption = QStringLiteral("&%1 %2").arg(item.number).arg(caption);
            auto* action = new QAction(caption, this);
            action->setObjectName(item.command == MenuCommand::Custom
                                      ? QStringLiteral("ue_cus_%1").arg(item.number)
                                      : QStringLiteral("command_%1").arg(static_cast<int>(item.command)));
            connect(action, &QAction::triggered, this, [this, item] { runCommand(item); });
            commands_.push_back(action);
        }
    }
    bool hasGrid = std::any_of(window_->controls().begin(), window_->controls().end(),
                               [](Control* c) { return c->kind() == ControlKind::DataView; });
    if (hasGrid && large) {
        auto* sheet = new QAction(QStringLiteral("导出表格(&E)…"), this);
        sheet->setObjectName("export_table");
        connect(sheet, &QAction::triggered, this, [this] { exportGrid(false); });
        auto* pdf = new QAction(QStringLiteral("导出 PDF(&D)…"), this);
        pdf->setObjectName("export_pdf");
        connect(pdf, &QAction::triggered, this, [this] { exportGrid(true); });
        exports_ = {sheet, pdf};
    }
}

void WindowView::runCommand(const MenuItem& item) {
    auto* large = dynamic_cast<w_large*>(window_);
    if (!large) return;
    presenter_.dispatch(*large, [&] {
        switch (item.command) {
            case MenuCommand::Custom:
                large->ue_cus(item.number);
                break;
            case MenuCommand::Preview:
                large->ue_preview();
                break;
            case MenuCommand::Print:
                large->ue_print();
                break;
            case MenuCommand::Query:
                large->ue_query();
                break;
            case MenuCommand::Lock:
                large->ue_lock();
                break;
            case MenuCommand::Close:
                large->closeWindow();
                break;
        }
    });
}

void WindowView::exportGrid(bool pdf) {
    GridView* grid = activeGrid();
    if (!grid || !grid->model()->dataView()) return;
    DataView& view = *grid->model()->dataView();
    const QString base = QString::fromStdString(view.dataObject());
    const QString path = QFileDialog::getSaveFileName(
        this, pdf ? QStringLiteral("导出 PDF") : QStringLiteral("导出表格"), base + (pdf ? ".pdf" : ".xlsx"),
        pdf ? QStringLiteral("PDF 文件 (*.pdf)") : QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    if (path.isEmpty()) return;
    std::string error;
    if (pdf) {
        if (!writePdf(view, path.toStdString(), error) && error.empty()) error = "cannot write the PDF";
    } else {
        error = acp::exportGrid(view, path.toStdString());
    }
    if (!error.empty())
        QMessageBox::warning(this, QStringLiteral("导出"),
                             QStringLiteral("导出失败：") + QString::fromStdString(error));
}

QWidget* WindowView::makeWidget(Control& c) {
    switch (c.kind()) {
        case ControlKind::Label: {
            if (isDash(c)) {
                // An empty label between two boxes is the range's dash; a flat one is drawn as a rule.
                if (c.geometry.height > 0 && c.geometry.height < 20) {
                    auto* rule = new QFrame(this);
                    rule->setAutoFillBackground(true);
                    rule->setBackgroundRole(QPalette::WindowText);
                    return rule;
                }
                auto* dash = new QLabel(QStringLiteral("—"), this);
                dash->setAlignment(Qt::AlignCenter);
                return dash;
            }
            auto* label = new QLabel(this);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setIndent(4);  // air between a caption and its box
            // A narrow label between two boxes ("至", "_____") sits in the middle of its gap.
            if (c.geometry.width > 0 && c.geometry.width <= 150) label->setAlignment(Qt::AlignCenter);
            return label;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(this);
        case ControlKind::Line: {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            return line;
        }
        case ControlKind::Picture:
            // The pick indicator shows inside each look-up box instead.
            return nullptr;
        case ControlKind::SingleEdit: {
            auto* edit = new QLineEdit(this);
            if (auto* box = dynamic_cast<uo_singleedit*>(&c); box && box->limit > 0)
                edit->setMaxLength(box->limit);  // characters; the box cuts at its byte limit
            if (isLookup(c)) {
                QAction* pick = edit->addAction(pickIcon(), QLineEdit::TrailingPosition);
                pick->setToolTip(QStringLiteral("选择（F2 或双击）"));
                connect(pick, &QAction::triggered, this, [this, &c] {
                    if (const Item* it = itemOf(widgetOf(c))) syncText(*it);
                    if (window_)
                        presenter_.dispatch(*window_, [&c] { static_cast<uo_singleedit&>(c).pick(); });
                });
            }
            connect(edit, &QLineEdit::textEdited, this, [this, edit] {
                if (const Item* it = itemOf(edit)) syncText(*it);
            });
            return edit;
        }
        case ControlKind::EditMask: {
            auto& box = static_cast<uo_editmask&>(c);
            auto* edit = new QLineEdit(this);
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
            connect(edit, &QLineEdit::textEdited, this, [this, edit] {
                if (const Item* it = itemOf(edit)) syncText(*it);
            });
            return edit;
        }
        case ControlKind::DropDownListBox: {
            auto& list = static_cast<uo_dropdownlistbox&>(c);
            auto* combo = new QComboBox(this);
            for (const std::string& item : list.items) combo->addItem(qtext(item));
            connect(combo, &QComboBox::activated, this, [this, &list](int index) {
                if (index < 0 || index >= static_cast<int>(list.items.size())) return;
                const std::string choice = list.items[static_cast<std::size_t>(index)];
                if (window_) presenter_.dispatch(*window_, [&list, choice] { list.choose(choice); });
            });
            return combo;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(this);
            connect(box, &QCheckBox::clicked, this, [this, &c] {
                if (window_) presenter_.dispatch(*window_, [&c] { static_cast<uo_checkbox&>(c).click(); });
            });
            return box;
        }
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(this);
            radio->setAutoExclusive(false);
            connect(radio, &QRadioButton::clicked, this, [this, &c] {
                if (window_) presenter_.dispatch(*window_, [&c] { static_cast<uo_radiobutton&>(c).click(); });
            });
            return radio;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(this);
            button->setAutoDefault(false);
            button->setDefault(false);
            connect(button, &QPushButton::clicked, this, [this, &c] {
                if (window_) presenter_.dispatch(*window_, [&c] { static_cast<CommandButton&>(c).click(); });
            });
            return button;
        }
        case ControlKind::DataView: {
            auto& control = static_cast<DataViewControl&>(c);
            if (isStrip(c)) {
                auto* strip = new StripView(control, this);
                strip->onChange = [this, &control](const std::string& column, const std::string& value) {
                    if (window_)
                        presenter_.dispatch(
                            *window_, [&control, column, value] { control.changeCell(1, column, value); });
                };
                return strip;
            }
            auto* grid = new GridView(control, this);
            grid->onRowClicked = [this, &control](long row) {
                if (window_) presenter_.dispatch(*window_, [&control, row] { control.clickRow(row); });
            };
            grid->onRowDoubleClicked = [this, &control](long row) {
                if (window_) presenter_.dispatch(*window_, [&control, row] { control.doubleClickRow(row); });
            };
            grid->table()->installEventFilter(this);
            return grid;
        }
        case ControlKind::Toolbar: {
            auto* bar = new QToolBar(this);
            bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // Compact, so the bar fits the strip the window gives it.
            bar->setStyleSheet("QToolBar { padding: 0px; spacing: 1px; } QToolButton { padding: 1px 4px; }");
            for (QAction* a : commands_) bar->addAction(a);
            if (!exports_.empty()) {
                bar->addSeparator();
                for (QAction* a : exports_) bar->addAction(a);
            }
            toolbar_ = bar;
            return bar;
        }
    }
    return nullptr;
}

void WindowView::build() {
    int positioned = 0, sized = 0;
    for (Control* c : window_->controls()) {
        QWidget* w = makeWidget(*c);
        if (!w) continue;
        w->setObjectName(QString::fromStdString(c->name()));
        w->installEventFilter(this);
        items_.push_back({c, w});
        if (hasPosition(*c)) ++positioned;
        if (c->geometry.width > 0 && c->geometry.height > 0) ++sized;
    }
    // The window's own layout when it places its controls; a form layout when it does not.
    byGeometry_ = positioned >= 1 && 2 * sized >= static_cast<int>(items_.size());
    if (byGeometry_) {
        layoutByGeometry();
    } else {
        layoutAsForm();
    }
}

void WindowView::layoutByGeometry() {
    QRect box;
    for (const Item& it : items_) {
        it.widget->setGeometry(scaled(it.control->geometry));
        if (it.control->kind() == ControlKind::GroupBox) it.widget->lower();
        if (it.control->visible()) box |= it.widget->geometry();
    }
    natural_ = window_->width > 0 && window_->height > 0
                   ? QSize(px(window_->width, kScaleX), px(window_->height, kScaleY))
                   : QSize(box.right() + 12, box.bottom() + 12);
    // A window drawn smaller than its controls would cut them: the screen gets the room they need,
    // and the model's window size stays the size the controls were laid out for.
    natural_ = natural_.expandedTo(QSize(box.right() + 8, box.bottom() + 8));
    overflow_ =
        QSize(std::max(0, static_cast<int>(std::lround(natural_.width() / kScaleX)) - window_->width),
              std::max(0, static_cast<int>(std::lround(natural_.height() / kScaleY)) - window_->height));
}

void WindowView::layoutAsForm() {
    auto* outer = new QVBoxLayout(this);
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
            static_cast<QLabel*>(l)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            newRow()->addWidget(l, 1);
        }
        pendingLabels.clear();
        row = nullptr;
    };
    // Captions pair with the boxes that follow them, in order; a second box without a caption of
    // its own (a range's upper end) joins the row before it.
    for (const Item& it : items_) {
        const ControlKind kind = it.control->kind();
        if (kind == ControlKind::Toolbar) {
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
            flushLabels();
            outer->addWidget(it.widget, 1);
            hasGrid = true;
            continue;
        }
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
        if (buttons.size() > 0) outer->addLayout(buttonRow);
    }
    if (!hasGrid) outer->addStretch(1);
    natural_ = window_->width > 0 && window_->height > 0
                   ? QSize(px(window_->width, kScaleX), px(window_->height, kScaleY))
                   : QSize();
    // A window with a list is as wide as the list's columns (within reason).
    int listWidth = 0;
    for (GridView* g : grids())
        listWidth = std::max(listWidth, g->table()->horizontalHeader()->length() +
                                            g->table()->verticalHeader()->sizeHint().width() + 48);
    natural_ = natural_.expandedTo(hasGrid ? QSize(std::clamp(listWidth, 720, 1200), 420) : QSize(340, 0));
}

QSize WindowView::sizeHint() const {
    if (byGeometry_) return natural_;
    return QWidget::sizeHint().expandedTo(natural_);
}

void WindowView::detach() {
    window_ = nullptr;
    for (const Item& it : items_) {
        if (auto* grid = qobject_cast<GridView*>(it.widget)) grid->detach();
        if (auto* strip = qobject_cast<StripView*>(it.widget)) strip->detach();
    }
    items_.clear();
}

const WindowView::Item* WindowView::itemOf(const QObject* widget) const {
    for (const Item& it : items_) {
        if (it.widget == widget) return &it;
        if (auto* grid = qobject_cast<GridView*>(it.widget); grid && grid->table() == widget) return &it;
    }
    return nullptr;
}

QWidget* WindowView::widgetOf(const Control& control) const {
    for (const Item& it : items_)
        if (it.control == &control) return it.widget;
    return nullptr;
}

GridView* WindowView::gridOf(const DataView& view) const {
    for (const Item& it : items_)
        if (auto* grid = qobject_cast<GridView*>(it.widget); grid && grid->model()->dataView() == &view)
            return grid;
    return nullptr;
}

std::vector<GridView*> WindowView::grids() const {
    std::vector<GridView*> out;
    for (const Item& it : items_)
        if (auto* grid = qobject_cast<GridView*>(it.widget)) out.push_back(grid);
    return out;
}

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

void WindowView::syncText(const Item& item) {
    if (!window_ || window_->isClosed()) return;
    Control& c = *item.control;
    auto* edit = qobject_cast<QLineEdit*>(item.widget);
    if (!edit) return;
    if (c.kind() == ControlKind::SingleEdit) {
        const std::string typed = gbkText(edit->text());
        if (typed != c.text()) c.typeText(typed);
        // The box cuts at its byte limit: show what it kept.
        if (qtext(c.text()) != edit->text()) edit->setText(qtext(c.text()));
    } else if (c.kind() == ControlKind::EditMask) {
        auto& box = static_cast<uo_editmask&>(c);
        if (box.mask == uo_editmask::Mask::Number) {
            const std::string before = c.text();
            c.typeText(gbkText(edit->text()));
            // A value the box refuses (too many digits, above its maximum) is not kept on screen.
            const QString shownBefore = edit->property("acpAccepted").toString();
            QString plain = edit->text();
            plain.remove(',');
            const bool refused = c.text() == before && !plain.isEmpty() && plain != "-" &&
                                 !plain.endsWith('.') &&
                                 plain.toDouble() != QString(qtext(c.text())).remove(',').toDouble();
            if (refused) {
                edit->setText(shownBefore);
            } else {
                edit->setProperty("acpAccepted", edit->text());
            }
        } else {
            // A date or month reaches the box once every place is typed (or all are cleared); a half
            // typed one is refused when the user leaves the box.
            const QString shown = edit->displayText();
            const bool blank = edit->text().remove('/').isEmpty();
            if (!shown.contains('_')) {
                c.typeText(gbkText(shown));
            } else if (blank) {
                c.typeText({});
            }
        }
    }
    item.widget->setProperty(kShownText, QByteArray::fromStdString(c.text()));
}

void WindowView::refreshItem(const Item& item) {
    Control& c = *item.control;
    QWidget* w = item.widget;
    // A form layout leaves out group boxes without a caption.
    const bool keptHidden = !byGeometry_ && c.kind() == ControlKind::GroupBox && c.text().empty();
    if (!keptHidden && w->isVisibleTo(this) != c.visible()) w->setVisible(c.visible());
    w->setEnabled(c.enabled());
    if (byGeometry_) {
        const QRect r = scaled(c.geometry);
        if (w->geometry() != r) w->setGeometry(r);
    }
    const std::string text = c.text();
    switch (c.kind()) {
        case ControlKind::Label:
            if (!isDash(c)) static_cast<QLabel*>(w)->setText(qtext(text));
            break;
        case ControlKind::GroupBox:
            static_cast<QGroupBox*>(w)->setTitle(qtext(text));
            break;
        case ControlKind::SingleEdit:
        case ControlKind::EditMask: {
            auto* edit = static_cast<QLineEdit*>(w);
            const QVariant shown = w->property(kShownText);
            // The user's unfinished typing stays until the model itself changes the text.
            if (!edit->hasFocus() || !shown.isValid() || shown.toByteArray().toStdString() != text) {
                const QString t = qtext(text);
                if (edit->text() != t || edit->displayText() != t) edit->setText(t);
                w->setProperty(kShownText, QByteArray::fromStdString(text));
                w->setProperty("acpAccepted", t);
            }
            break;
        }
        case ControlKind::DropDownListBox: {
            auto& list = static_cast<uo_dropdownlistbox&>(c);
            auto* combo = static_cast<QComboBox*>(w);
            int index = -1;
            for (std::size_t i = 0; i < list.items.size(); ++i)
                if (list.items[i] == text) index = static_cast<int>(i);
            if (combo->currentIndex() != index) combo->setCurrentIndex(index);
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = static_cast<QCheckBox*>(w);
            box->setText(qtext(text));
            box->setChecked(static_cast<uo_checkbox&>(c).checked);
            break;
        }
        case ControlKind::RadioButton: {
            auto* radio = static_cast<QRadioButton*>(w);
            radio->setText(qtext(text));
            radio->setChecked(static_cast<uo_radiobutton&>(c).checked);
            break;
        }
        case ControlKind::Button:
            static_cast<QPushButton*>(w)->setText(qtext(text));
            break;
        case ControlKind::DataView: {
            if (auto* strip = qobject_cast<StripView*>(w)) {
                strip->refresh();
                break;
            }
            auto* grid = static_cast<GridView*>(w);
            grid->refresh();
            if (auto* large = dynamic_cast<w_large*>(window_);
                large && large->idw_lock == static_cast<DataView*>(static_cast<DataViewControl*>(&c)))
                grid->setLockedColumns(large->lockedColumns);
            break;
        }
        default:
            break;
    }
}

void WindowView::refresh() {
    if (!window_ || window_->isClosed()) return;
    refreshing_ = true;
    setWindowTitle(qtext(window_->title));
    for (const Item& it : items_) refreshItem(it);
    refreshing_ = false;
}

void WindowView::focusControl(const Control& control) {
    QWidget* w = widgetOf(control);
    if (auto* grid = qobject_cast<GridView*>(w)) w = grid->table();
    if (!w || w->hasFocus()) return;
    refreshing_ = true;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
    refreshing_ = false;
}

bool WindowView::eventFilter(QObject* watched, QEvent* event) {
    const Item* it = window_ ? itemOf(watched) : nullptr;
    if (!it || window_->isClosed()) return QWidget::eventFilter(watched, event);
    Control& c = *it->control;
    const ControlKind kind = c.kind();
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            if (kind == ControlKind::DataView && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
                // Enter on a list row answers the window's default button (a pick list's OK).
                for (Control* other : window_->controls())
                    if (auto* b = dynamic_cast<CommandButton*>(other);
                        b && b->isDefault && b->visible() && b->enabled()) {
                        presenter_.dispatch(*window_, [b] { b->click(); });
                        return true;
                    }
                return false;
            }
            if (kind == ControlKind::DataView || kind == ControlKind::Toolbar ||
                kind == ControlKind::GroupBox) {
                if (k == Qt::Key_Escape) {
                    presenter_.dispatch(*window_, [&c] { c.pressKey(kKeyEsc); });
                    return true;
                }
                return false;
            }
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                syncText(*it);
                // Enter commits: the box shows the model's rendering again.
                it->widget->setProperty(kShownText, QVariant());
                QPointer<QWidget> widget = it->widget;
                presenter_.dispatch(*window_, [&c] { c.pressKey(kKeyEnter); });
                if (widget && window_ && !window_->isClosed())
                    if (const Item* again = itemOf(widget)) refreshItem(*again);
                return true;
            }
            if (k == Qt::Key_Escape) {
                syncText(*it);
                presenter_.dispatch(*window_, [&c] { c.pressKey(kKeyEsc); });
                return true;
            }
            if (k == Qt::Key_F2 && isLookup(c)) {
                syncText(*it);
                presenter_.dispatch(*window_, [&c] { static_cast<uo_singleedit&>(c).pick(); });
                return true;
            }
            if (k == Qt::Key_Tab && c.tabOrder > 0 && key->modifiers() == Qt::NoModifier) {
                syncText(*it);
                presenter_.dispatch(*window_, [&c] { c.pressKey(kKeyTab); });
                return true;
            }
            if (k == Qt::Key_Space && (kind == ControlKind::CheckBox || kind == ControlKind::RadioButton ||
                                       kind == ControlKind::Button)) {
                presenter_.dispatch(*window_, [&c] { c.pressKey(32); });
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonDblClick:
            if (isLookup(c)) {
                syncText(*it);
                presenter_.dispatch(*window_, [&c] { static_cast<uo_singleedit&>(c).pick(); });
                return true;
            }
            return false;
        case QEvent::FocusIn: {
            // Only the user's own moves (click, Tab) go to the model; Qt's first focus of a new window
            // gives way to the focus the window chose.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool byUser = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                                reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
            if (byUser && !refreshing_ && !c.hasFocus())
                presenter_.dispatch(*window_, [&c] { c.setFocus(); });
            return false;
        }
        case QEvent::FocusOut:
            if (takesTyping(kind)) {
                syncText(*it);
                // The box shows the model's own rendering again (grouping, date mask).
                it->widget->setProperty(kShownText, QVariant());
                refreshItem(*it);
            }
            return false;
        default:
            return false;
    }
}

void WindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!window_ || window_->isClosed() || !byGeometry_) return;
    const int w = static_cast<int>(std::lround(width() / kScaleX)) - overflow_.width();
    const int h = static_cast<int>(std::lround(height() / kScaleY)) - overflow_.height();
    if (w == window_->width && h == window_->height) return;
    presenter_.dispatch(*window_, [this, w, h] { window_->resize(w, h); });
}

}  // namespace acp
