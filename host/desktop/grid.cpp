#include "host/desktop/grid.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "host/desktop/qt_text.h"
#include "host/desktop/strip.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/text.h"

namespace acp {

namespace {

Qt::Alignment qtAlign(Align a) {
    switch (a) {
        case Align::Center:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case Align::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

constexpr long kSampleRows = 40;
constexpr int kWidestColumn = 420;

int clampToInt(long n) {
    return static_cast<int>(std::clamp<long>(n, 0, 0x7fffffff));
}

// A hidden item keeps its grid column (and label) in the model; on screen the column is left out.
bool columnShown(const DataView& view, int column) {
    const DetailItem* item = gridItem(view, column);
    return !item || !item->hidden;
}

// The grid column the rows are sorted by first, -1 when they keep the view's own order (which no
// heading chose) or that column is not in the grid.
int sortedColumn(const DataView& view, bool& ascending) {
    const std::vector<SortKey> keys = view.sortKeys();
    if (view.ownSort() || keys.empty()) return -1;
    const GridModel& grid = view.grid();
    for (int c = 0; c < grid.columnCount(); ++c)
        if (lowerAscii(grid.columnName(c)) == lowerAscii(keys.front().column)) {
            ascending = keys.front().ascending;
            return c;
        }
    return -1;
}

}  // namespace

// ---- table model

GridTableModel::GridTableModel(DataView* view, QObject* parent) : QAbstractTableModel(parent), view_(view) {
    if (view_) {
        rows_ = clampToInt(view_->grid().rowCount());
        columns_ = view_->grid().columnCount();
    }
}

void GridTableModel::detach() {
    beginResetModel();
    view_ = nullptr;
    rows_ = columns_ = 0;
    endResetModel();
}

void GridTableModel::refresh() {
    if (!view_) return;
    const GridModel& grid = view_->grid();
    const int rows = clampToInt(grid.rowCount());
    const int columns = grid.columnCount();
    if (columns != columns_) {
        beginResetModel();
        rows_ = rows;
        columns_ = columns;
        endResetModel();
        return;
    }
    // Other rows in the same columns: the rows at the end come or go and every shown cell is drawn
    // again, so the columns keep the widths they have (a reset would give them Qt's defaults).
    if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    } else if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    if (columns_ > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
        if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    }
}

int GridTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    if (!view_ || !index.isValid() || index.row() >= rows_ || index.column() >= columns_) return {};
    const GridModel& grid = view_->grid();
    switch (role) {
        case Qt::DisplayRole:
            // Formatting happens here only, for the cells being drawn.
            return qtext(grid.cell(index.row() + 1, index.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(qtAlign(grid.align(index.column())));
        case Qt::BackgroundRole:
            if (view_->isRowSelected(index.row() + 1))
                return QApplication::palette().color(QPalette::Inactive, QPalette::Highlight).lighter(130);
            return {};
        default:
            return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!view_ || section < 0) return {};
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section < rows_) return section + 1;
        return {};
    }
    if (section >= columns_) return {};
    if (role == Qt::DisplayRole) return qtext(view_->grid().header(section));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- totals strip

SummaryModel::SummaryModel(DataView* view, QObject* parent) : QAbstractTableModel(parent), view_(view) {
    if (view_) columns_ = view_->grid().columnCount();
}

void SummaryModel::detach() {
    beginResetModel();
    view_ = nullptr;
    columns_ = 0;
    endResetModel();
}

void SummaryModel::refresh() {
    if (!view_) return;
    const int columns = view_->grid().columnCount();
    if (columns != columns_) {
        beginResetModel();
        columns_ = columns;
        endResetModel();
    } else if (columns_ > 0) {
        emit dataChanged(index(0, 0), index(0, columns_ - 1));
    }
}

int SummaryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !view_ || !view_->grid().hasSummary() ? 0 : 1;
}

int SummaryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant SummaryModel::data(const QModelIndex& index, int role) const {
    if (!view_ || !index.isValid() || index.row() != 0 || index.column() >= columns_) return {};
    const GridModel& grid = view_->grid();
    if (role == Qt::DisplayRole) return qtext(grid.summary(index.column()));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(qtAlign(grid.align(index.column())));
    return {};
}

QVariant SummaryModel::headerData(int, Qt::Orientation, int role) const {
    // The strip's row header stays empty: it is not a numbered row.
    return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
}

// ---- the widget

namespace {

void setUniformRows(QTableView* t) {
    const int h = t->fontMetrics().height() + 8;
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(h);
    t->verticalHeader()->setMinimumSectionSize(h);
}

}  // namespace

GridView::GridView(DataView& view, QWidget* parent)
    : QWidget(parent),
      view_(&view),
      model_(new GridTableModel(&view, this)),
      summaryModel_(new SummaryModel(&view, this)),
      table_(new QTableView(this)),
      frozen_(new QTableView(table_)),
      summary_(new QTableView(this)),
      summaryFrozen_(new QTableView(summary_)),
      footer_(new QLabel(this)),
      stop_(new QPushButton(QStringLiteral("取消读取"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_, 1);
    layout->addWidget(summary_);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(footer_, 1);
    bottom->addWidget(stop_);
    layout->addLayout(bottom);
    stop_->setObjectName("stop_reading");
    stop_->setFocusPolicy(Qt::NoFocus);
    stop_->hide();
    connect(stop_, &QPushButton::clicked, this, [this] {
        if (onStopReading) onStopReading();
    });

    // Row heights first: set once rows exist, each of a million sections would report its resize.
    setUniformRows(table_);
    setUniformRows(frozen_);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table_->setWordWrap(false);
    table_->setCornerButtonEnabled(false);
    table_->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setStretchLastSection(false);

    // The frozen columns: a second view over the same model laid over the left of the grid (given
    // the model when columns are first locked).
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setSelectionBehavior(QAbstractItemView::SelectRows);
    frozen_->setWordWrap(false);
    frozen_->setStyleSheet("QTableView { border: none; border-right: 2px solid palette(mid); }");
    frozen_->horizontalHeader()->setHighlightSections(false);
    // The frozen part never has the focus; its selected row looks like the rest of the row.
    QPalette frozenPalette = frozen_->palette();
    frozenPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                           frozenPalette.color(QPalette::Active, QPalette::Highlight));
    frozenPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                           frozenPalette.color(QPalette::Active, QPalette::HighlightedText));
    frozen_->setPalette(frozenPalette);
    frozen_->hide();

    summary_->setModel(summaryModel_);
    summary_->horizontalHeader()->hide();
    summary_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    summary_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summary_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summary_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    summary_->setFocusPolicy(Qt::NoFocus);
    summary_->setSelectionMode(QAbstractItemView::NoSelection);
    summary_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRows(summary_);
    QFont bold = summary_->font();
    bold.setBold(true);
    summary_->setFont(bold);
    summary_->setFixedHeight(summary_->verticalHeader()->defaultSectionSize() + 2 * summary_->frameWidth());
    summaryFrozen_->setModel(summaryModel_);
    summaryFrozen_->horizontalHeader()->hide();
    summaryFrozen_->verticalHeader()->hide();
    summaryFrozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summaryFrozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summaryFrozen_->setFocusPolicy(Qt::NoFocus);
    summaryFrozen_->setSelectionMode(QAbstractItemView::NoSelection);
    summaryFrozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summaryFrozen_->setStyleSheet("QTableView { border: none; border-right: 2px solid palette(mid); }");
    summaryFrozen_->setFont(bold);
    setUniformRows(summaryFrozen_);
    summaryFrozen_->hide();

    footer_->setContentsMargins(6, 3, 6, 3);
    footer_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Scrolling and column widths keep the three views in step.
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, table_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, summary_->horizontalScrollBar(),
            &QScrollBar::setValue);
    // The totals strip scrolls as far as the grid: it reserves the room of the grid's vertical bar.
    connect(table_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int min, int max) {
        summary_->setVerticalScrollBarPolicy(max > min ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        summary_->verticalScrollBar()->setEnabled(false);
    });
    connect(
        table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
            // The column the header stretches to the edge follows the window, not the hand.
            const bool stretched =
                table_->horizontalHeader()->stretchLastSection() &&
                section == table_->horizontalHeader()->logicalIndex(table_->horizontalHeader()->count() - 1);
            if (resizingByHand_ && !stretched) widthsByHand_[section] = size;
            summary_->setColumnWidth(section, size);
            if (section < locked_) {
                frozen_->setColumnWidth(section, size);
                summaryFrozen_->setColumnWidth(section, size);
                layoutFrozen();
            }
        });
    connect(table_->verticalHeader(), &QHeaderView::geometriesChanged, this, [this] {
        // The totals strip lines up under the grid's columns, past the row-number header.
        summary_->verticalHeader()->setFixedWidth(table_->verticalHeader()->width());
        layoutFrozen();
    });
    summary_->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(
        table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { onCurrentRowChanged(current.isValid() ? current.row() : -1); });
    // The current column is the data view's too (the lock command freezes up to it).
    connect(table_->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex& current) {
                if (view_ && !syncing_ && current.isValid())
                    view_->setColumn(view_->grid().columnName(current.column()));
            });
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (onRowClicked) onRowClicked(i.row() + 1);
    });
    table_->horizontalHeader()->setSectionsClickable(true);
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortBy(c); });
    frozen_->horizontalHeader()->setSectionsClickable(true);
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortBy(c); });
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (onRowDoubleClicked) onRowDoubleClicked(i.row() + 1);
    });
    connect(frozen_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (onRowClicked) onRowClicked(i.row() + 1);
    });
    connect(frozen_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (onRowDoubleClicked) onRowDoubleClicked(i.row() + 1);
    });
    table_->installEventFilter(this);
    table_->horizontalHeader()->viewport()->installEventFilter(this);
    table_->viewport()->installEventFilter(this);
    frozen_->viewport()->installEventFilter(this);
    refresh();
}

GridView::~GridView() {
    // The views die with this widget and still signal while they go: nothing may reach it then.
    for (QObject* sender : std::initializer_list<QObject*>{
             table_, frozen_, table_->horizontalHeader(), frozen_->horizontalHeader(),
             table_->verticalHeader(), table_->selectionModel(), table_->verticalScrollBar(),
             table_->horizontalScrollBar(), frozen_->verticalScrollBar()})
        QObject::disconnect(sender, nullptr, this, nullptr);
    table_->removeEventFilter(this);
    table_->horizontalHeader()->viewport()->removeEventFilter(this);
}

void GridView::detach() {
    view_ = nullptr;
    model_->detach();
    summaryModel_->detach();
    footer_->clear();
}

void GridView::applyColumnWidths() {
    if (!view_) return;
    const GridModel& grid = view_->grid();
    const QFontMetrics fm = table_->fontMetrics();
    const QFontMetrics hfm = table_->horizontalHeader()->fontMetrics();
    const int charWidth = fm.horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < grid.columnCount(); ++c) {
        const bool shown = columnShown(*view_, c);
        table_->setColumnHidden(c, !shown);
        summary_->setColumnHidden(c, !shown);
        if (!shown) continue;
        const int byWidth = grid.width(c) * charWidth + 14;
        const int byHeader = hfm.horizontalAdvance(qtext(grid.header(c))) + 20;
        // The first screenful of texts and the total: a text column is as wide as what it shows (a
        // code of six places in a column made for eighteen), a number column at least as the
        // definition says, for the larger amounts further down.
        const bool rows = grid.rowCount() > 0;
        // The totals strip draws in bold, wider than the rows' font; measured in it, a total needs
        // only the cell's own margins.
        int byText =
            grid.hasSummary() ? summary_->fontMetrics().horizontalAdvance(qtext(grid.summary(c))) + 8 : 0;
        for (long r = 1, n = std::min<long>(grid.rowCount(), kSampleRows); r <= n; ++r)
            byText = std::max(byText, fm.horizontalAdvance(qtext(grid.cell(r, c))) + 14);
        const bool number = grid.align(c) == Align::Right;
        const int own =
            std::max({rows && !number ? 0 : byWidth, byHeader, std::min(byText, kWidestColumn), 40});
        const int byHand = chosenWidth_ ? chosenWidth_(grid.columnName(c)) : 0;
        const int w = byHand > 0 ? std::clamp(byHand, 20, 4 * kWidestColumn) : own;
        table_->setColumnWidth(c, w);
        summary_->setColumnWidth(c, w);
    }
    // A text column at the right end takes the spare width; a number column keeps its own.
    int last = -1;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (!table_->isColumnHidden(c)) last = c;
    table_->horizontalHeader()->setStretchLastSection(last >= 0 && grid.align(last) == Align::Left);
    shapeColumns_ = grid.columnCount();
    sampled_ = grid.rowCount() > 0;
}

void GridView::setChosenWidths(std::function<int(const std::string& column)> chosenWidth) {
    chosenWidth_ = std::move(chosenWidth);
    applyColumnWidths();
}

void GridView::fixRowNumberWidth() {
    const int rows = model_->rowCount();
    if (rows == numberedRows_) return;
    numberedRows_ = rows;
    QHeaderView* numbers = table_->verticalHeader();
    const int digits = numbers->fontMetrics().horizontalAdvance(QString::number(std::max(rows, 1)));
    numbers->setFixedWidth(digits + 12);
    // The totals strip lines up at once: its own header reports the change so the strip lays out.
    summary_->verticalHeader()->setFixedWidth(digits + 12);
    emit summary_->verticalHeader()->geometriesChanged();
}

void GridView::refresh() {
    if (!view_) return;
    model_->refresh();
    summaryModel_->refresh();
    fixRowNumberWidth();
    const bool firstRows = !sampled_ && view_->grid().rowCount() > 0;
    // The totals are known only once every row is read: their columns are measured again then.
    const bool readingEnded = std::exchange(reading_, view_->isReading()) && !reading_;
    if (shapeColumns_ != view_->grid().columnCount() || firstRows || readingEnded) applyColumnWidths();
    summary_->setVisible(view_->grid().hasSummary());
    footer_->setVisible(view_->grid().hasFooter() || view_->isReading());
    stop_->setVisible(view_->isReading());
    // The data view's current row is the grid's current row.
    const long row = view_->getRow();
    const QModelIndex current = table_->currentIndex();
    if (row >= 1 && row <= model_->rowCount()) {
        if (!current.isValid() || current.row() != row - 1) {
            syncing_ = true;
            table_->setCurrentIndex(model_->index(static_cast<int>(row - 1), std::max(0, current.column())));
            syncing_ = false;
        }
    } else if (current.isValid()) {
        syncing_ = true;
        table_->setCurrentIndex({});
        table_->selectionModel()->clearSelection();
        syncing_ = false;
    }
    updateFooter();
    showSortArrow();
    setLockedColumns(locked_);
}

void GridView::sortBy(int column) {
    if (!view_ || column < 0 || column >= view_->grid().columnCount()) return;
    bool ascending = true;
    const bool again = sortedColumn(*view_, ascending) == column;
    const std::string keys = view_->grid().columnName(column) + (again && ascending ? " D" : " A");
    // A computed column is not a column of the rows: it does not sort. Either way the arrow shows
    // the sort in force (the header has already moved its own on the click).
    if (onSortRequested)
        onSortRequested(keys);
    else
        view_->setSort(keys);
    refresh();
}

void GridView::showSortArrow() {
    bool ascending = true;
    const int column = view_ ? sortedColumn(*view_, ascending) : -1;
    for (QHeaderView* header : {table_->horizontalHeader(), frozen_->horizontalHeader()}) {
        header->setSortIndicatorShown(column >= 0);
        header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void GridView::onCurrentRowChanged(int row) {
    if (!view_) return;
    if (!syncing_ && row >= 0) view_->setRow(row + 1);
    updateFooter();
}

void GridView::updateFooter() {
    if (!view_) return;
    const GridModel& grid = view_->grid();
    QStringList parts;
    for (int c = 0; grid.hasFooter() && c < grid.columnCount(); ++c) {
        QString t = qtext(grid.footer(c)).trimmed();
        if (!t.isEmpty()) parts << t;
    }
    if (view_->isReading()) parts << QStringLiteral("已读取 %L1 行").arg(view_->rowCount());
    footer_->setText(parts.join(QStringLiteral("    ")));
}

void GridView::setLockedColumns(int count) {
    const int columns = model_->columnCount();
    locked_ = std::clamp(count, 0, columns);
    if (locked_ == 0) {
        frozen_->hide();
        summaryFrozen_->hide();
        return;
    }
    // The frozen view gets the rows once columns are locked: its header is as long as the list.
    if (frozen_->model() != model_) {
        frozen_->setModel(model_);
        frozen_->setSelectionModel(table_->selectionModel());
    }
    for (QTableView* part : {frozen_, summaryFrozen_})
        for (int c = 0; c < columns; ++c) {
            part->setColumnHidden(c, c >= locked_ || table_->isColumnHidden(c));
            if (c < locked_) part->setColumnWidth(c, table_->columnWidth(c));
        }
    frozen_->horizontalHeader()->setFixedHeight(table_->horizontalHeader()->height());
    frozen_->show();
    summaryFrozen_->setVisible(summary_->isVisibleTo(this));
    layoutFrozen();
}

void GridView::layoutFrozen() {
    if (locked_ == 0) return;
    int w = 0;
    for (int c = 0; c < locked_; ++c)
        if (!table_->isColumnHidden(c)) w += table_->columnWidth(c);
    const int f = table_->frameWidth();
    frozen_->setGeometry(table_->verticalHeader()->width() + f, f, w + 2,
                         table_->viewport()->height() + table_->horizontalHeader()->height());
    frozen_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
    const int sf = summary_->frameWidth();
    summaryFrozen_->setGeometry(summary_->verticalHeader()->width() + sf, sf, w + 2,
                                summary_->viewport()->height());
}

void GridView::headingMouse(QEvent::Type type) {
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        resizingByHand_ = true;  // a drag of a heading's edge, or a double-click on it
        return;
    }
    if (type != QEvent::MouseButtonRelease || !resizingByHand_) return;
    resizingByHand_ = false;
    std::map<int, int> chosen = std::exchange(widthsByHand_, {});
    if (!view_ || !onWidthChosen) return;
    for (const auto& [column, width] : chosen)
        if (column < view_->grid().columnCount()) onWidthChosen(view_->grid().columnName(column), width);
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::Resize) layoutFrozen();
    if (watched == table_->horizontalHeader()->viewport()) headingMouse(event->type());
    if (event->type() == QEvent::ToolTip &&
        (watched == table_->viewport() || watched == frozen_->viewport())) {
        // A text cut by its column shows whole under the pointer.
        QTableView* view = watched == table_->viewport() ? table_ : frozen_;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view->indexAt(help->pos());
        const QString text = index.isValid() ? index.data().toString() : QString();
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        if (!text.isEmpty() &&
            view->fontMetrics().horizontalAdvance(text) + margin > view->visualRect(index).width())
            QToolTip::showText(help->globalPos(), text, view->viewport(), view->visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace acp
