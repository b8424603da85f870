#pragma once
// A one-row data view drawn as a form strip: each column's heading beside its editor (a drop-down
// list fed by the column's child view, a check box, or a line edit). Changes reach the control as
// the user's cell changes, so its itemchanged handler runs.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QHBoxLayout;

namespace acp {

class DataView;
struct DetailItem;

// The detail item behind a grid column; nullptr when there is none.
const DetailItem* gridItem(const DataView& view, int column);

class StripView : public QWidget {
    Q_OBJECT
  public:
    explicit StripView(DataView& view, QWidget* parent = nullptr);
    // The user's change of a cell (row 1): column name and the value to store (GBK).
    std::function<void(const std::string& column, const std::string& value)> onChange;
    void refresh();
    void detach();

  private:
    void rebuild();
    // The stored value of item `index` of the drop-down `combo`; null when it has none.
    const std::string* itemValue(const QWidget* combo, int index) const;

    DataView* view_;
    QHBoxLayout* layout_;
    std::string shape_;  // the view the editors were built for
    struct Editor {
        std::string column;
        QWidget* widget;
        std::vector<std::string> values;  // drop-down: the stored value of each item
        long childRows = -1;
    };
    std::vector<Editor> editors_;
    bool refreshing_ = false;
};

}  // namespace acp
