#pragma once
// A data view on screen: a lazy table model over its grid model (cells formatted only when drawn),
// the view with frozen columns, the footer line that follows the current row and the totals strip.
#include <QAbstractTableModel>
#include <QEvent>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

class QLabel;
class QPushButton;
class QTableView;

namespace acp {

class DataView;

class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit GridTableModel(DataView* view, QObject* parent = nullptr);
    // The data view is going away: the model shows nothing from now on.
    void detach();
    // After an event: a new shape resets the model, otherwise the shown cells are drawn again.
    void refresh();
    DataView* dataView() const { return view_; }
    // Every row of the data view is a row of the model at once, so the scroll bar and Ctrl+End reach
    // any of a million rows; only the cells drawn are ever formatted.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    DataView* view_;
    int rows_ = 0;
    int columns_ = 0;
};

// The one-line totals strip under the grid (the summary texts).
class SummaryModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit SummaryModel(DataView* view, QObject* parent = nullptr);
    void detach();
    void refresh();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    DataView* view_;
    int columns_ = 0;
};

class GridView : public QWidget {
    Q_OBJECT
  public:
    explicit GridView(DataView& view, QWidget* parent = nullptr);
    ~GridView() override;

    // Row clicks from the user (rows from 1).
    std::function<void(long row)> onRowClicked, onRowDoubleClicked;
    // A click on a column heading sorts by it (again: descending): the data view's sort keys, such
    // as "nje D". Without a handler the grid sorts the view itself.
    std::function<void(const std::string& keys)> onSortRequested;
    // The widths the user gives columns by hand, by column name: reported once the mouse lets go,
    // and asked for (0: none) from now on whenever the grid sizes its columns, in place of its own.
    std::function<void(const std::string& column, int width)> onWidthChosen;
    void setChosenWidths(std::function<int(const std::string& column)> chosenWidth);
    // The user cancels the retrieval whose rows the grid shows while they are read.
    std::function<void()> onStopReading;

    // Brings the screen in line with the data view (rows, current row, footer, totals, frozen columns).
    void refresh();
    void setLockedColumns(int count);
    int lockedColumns() const { return locked_; }
    void detach();

    QTableView* table() const { return table_; }
    GridTableModel* model() const { return model_; }
    QLabel* footerLabel() const { return footer_; }
    QPushButton* stopButton() const { return stop_; }
    QTableView* summaryStrip() const { return summary_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyColumnWidths();
    // The row numbers keep the width of the largest, so nothing moves when scrolling adds a digit.
    void fixRowNumberWidth();
    void layoutFrozen();
    void updateFooter();
    void onCurrentRowChanged(int row);
    void sortBy(int column);
    // Follows the mouse on the headings, to tell the widths the user sets from the grid's own.
    void headingMouse(QEvent::Type type);
    // The heading arrow tells the data view's sort, whoever set it.
    void showSortArrow();

    DataView* view_;
    GridTableModel* model_;
    SummaryModel* summaryModel_;
    QTableView* table_;
    QTableView* frozen_;
    QTableView* summary_;
    QTableView* summaryFrozen_;  // the totals under the locked columns (合计 stays in sight)
    QLabel* footer_;
    QPushButton* stop_;  // shown while the rows are read
    int locked_ = 0;
    int shapeColumns_ = -1;
    int numberedRows_ = -1;
    bool sampled_ = false;
    bool reading_ = false;  // rows were still being read at the last refresh
    bool syncing_ = false;
    std::function<int(const std::string& column)> chosenWidth_;
    bool resizingByHand_ = false;      // a mouse button is down on the headings
    std::map<int, int> widthsByHand_;  // column -> width, while it is
};

}  // namespace acp
