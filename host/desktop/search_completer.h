#pragma once
// A drop-down list that finds its items as the user types: by the item's text, its pinyin initials
// or full pinyin, in any case or width (the pick lists' search, applied to a combo box).
#include <functional>
#include <string>
#include <vector>

class QComboBox;

namespace acp {

// Makes `combo` editable and searchable. `texts(i)` are the GBK texts item i is found by (its code,
// its name). An item taken from the narrowed list is reported as the combo box's activated(i).
void makeSearchable(QComboBox& combo, std::function<std::vector<std::string>(int item)> texts);

// The item texts changed: their search forms are made again.
void refreshSearch(QComboBox& combo);

}  // namespace acp
