/*
 * Builds the heading and summary objects that several layouts share and returns them as plain
 * values for the caller to put into its own bands.
 */
#include "module/dataviews/layout_parts.h"

#include <utility>

#include "host/runtime/dataview/builders.h"
#include "module/dataviews/view_patterns.h"

namespace acp {

using namespace viewdef;

BandObject reportTitle(std::string text, int fontSize) {
    BandObject title = label("t_title", std::move(text), {}, Align::Center);
    title.fontSize = fontSize;
    return title;
}

std::vector<BandObject> periodHeading(std::string title, std::string periodUnder, std::string printedUnder,
                                      std::string pageUnder) {
    // The title keeps the default row, and the other three share row 1 under their own columns.
    // The print date and page number are expressions the view works out itself; t_period is
    // created without a text.
    return {reportTitle(std::move(title), 18), textObject("t_period", std::move(periodUnder), Align::Left, 1),
            compute("t_printed", "'打印日期：' + string(today(), 'yyyy/mm/dd')", std::move(printedUnder),
                    Align::Left, {}, 1),
            compute("t_page", "'第 ' + page() + ' 页 / 共 ' + pageCount() + ' 页'", std::move(pageUnder),
                    Align::Right, {}, 1)};
}

std::vector<BandObject> totals(const std::string& njeName, const std::string& njeExpr,
                               const std::string& nyeName, const std::string& nyeExpr) {
    // The sums stand under the columns nje and nye in the screen pattern.
    return {label("t_total", "合计"), compute(njeName, njeExpr, "nje", Align::Right, kScreenAmount),
            compute(nyeName, nyeExpr, "nye", Align::Right, kScreenAmount)};
}

}  // namespace acp
