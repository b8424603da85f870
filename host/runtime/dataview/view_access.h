#pragma once
// What the grid and page models read of a control beyond its public operations: displayed texts of
// detail items and band objects, evaluated in the control's own context.
#include <optional>
#include <string>
#include <vector>

#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/dataview/dataview.h"

namespace acp {

// Page context of a band object's expression; the screen is one page.
struct PageContext {
    long page = 1;
    long pageCount = 1;
    std::optional<DateTime> today;
};

class ViewAccess {
  public:
    // The value detail item `item` shows in row `row`, before its pattern: null when hidden or invisible.
    static Value cellValue(const DataView& dv, int item, long row, const PageContext& page = {});
    // Displayed text of detail item `item` in row `row`: "" when hidden, invisible or null.
    static std::string cellText(const DataView& dv, int item, long row, const PageContext& page = {});
    // Displayed text of a band object; `row` is the row its column references read.
    static std::string objectText(const DataView& dv, const CompiledObject& o, long row,
                                  const PageContext& page = {});
    // The header label of a detail item, after modify and setObjectText.
    static std::string label(const DataView& dv, int item);
    static long currentRow(const DataView& dv);
    // The smallest and the largest amount of the rows shown when detail item `item` shows a decimal
    // column, whose figures are then the longest it shows; none otherwise.
    static std::vector<Value> amountExtremes(const DataView& dv, int item);
};

}  // namespace acp
