#pragma once
// Which detail items make the columns of the grid and of the printed page, and their widths.
#include <vector>

#include "host/runtime/dataview/compiled_view.h"

namespace acp {

// Detail items that are shown or carry a label, left to right.
inline const std::vector<int>& gridItems(const CompiledView& v) {
    return v.gridItems;
}
// The grid column of a detail item (-1 or an item without a column: the first column).
int gridColumnOf(const std::vector<int>& items, int item);
// Width of an item in characters.
int itemWidth(const CompiledView& v, int item);

}  // namespace acp
