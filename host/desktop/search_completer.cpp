#include "host/desktop/search_completer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSortFilterProxyModel>

#include "host/services/pinyin_search.h"

namespace acp {

namespace {

// The combo box's items narrowed to those the typed text finds. Search forms are made once per
// list (refreshSearch), never per keystroke.
class SearchFilter : public QSortFilterProxyModel {
  public:
    SearchFilter(QComboBox& combo, std::function<std::vector<std::string>(int)> texts)
        : QSortFilterProxyModel(&combo), texts_(std::move(texts)) {
        setSourceModel(combo.model());
    }
    void rebuild() {
        keys_.clear();
        for (int i = 0; i < sourceModel()->rowCount(); ++i) keys_.push_back(searchKeys(texts_(i)));
        invalidateFilter();
    }
    void setQuery(const QString& typed) {
        query_ = searchQuery(typed.toStdString());
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        return row >= 0 && row < static_cast<int>(keys_.size()) &&
               matches(keys_[static_cast<std::size_t>(row)], query_);
    }

  private:
    std::function<std::vector<std::string>(int)> texts_;
    std::vector<SearchKeys> keys_;
    SearchQuery query_;
};

SearchFilter* filterOf(QComboBox& combo) {
    return combo.findChild<SearchFilter*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

void makeSearchable(QComboBox& combo, std::function<std::vector<std::string>(int)> texts) {
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::NoInsert);
    auto* filter = new SearchFilter(combo, std::move(texts));
    auto* completer = new QCompleter(filter, &combo);
    // The filter decides what is shown; the completer only presents it, and the combo box reports
    // the item taken from it as activated, by its row in the whole list.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    combo.setCompleter(completer);
    QObject::connect(combo.lineEdit(), &QLineEdit::textEdited, &combo,
                     [filter, completer](const QString& text) {
                         filter->setQuery(text);
                         completer->complete();
                     });
    // A search left unfinished does not stay in the box: it shows the item chosen.
    QObject::connect(combo.lineEdit(), &QLineEdit::editingFinished, &combo, [&combo, completer] {
        if (!completer->popup()->isVisible()) combo.setEditText(combo.itemText(combo.currentIndex()));
    });
    filter->rebuild();
}

void refreshSearch(QComboBox& combo) {
    if (SearchFilter* filter = filterOf(combo)) filter->rebuild();
}

}  // namespace acp
