// Every layout of every view on paper with the widest values its columns can hold: every cell (a
// row's item or a total) stays within its column in the font the printer gets, widened where the
// page has room and condensed where it has not.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "host/desktop/page_paint.h"
#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/dataview/page_model.h"
#include "host/services/host_views.h"
#include "module/dataviews/dataviews.h"
#include "qt_fixture.h"

namespace acp::desktop_testing {
namespace {

// The widest value of a column: as many double-byte characters as it holds, amounts of fifteen
// integer digits (negative, so three rows total nineteen), long numbers and the latest date.
Value widest(const ColumnDef& c) {
    switch (c.type) {
        case ValueType::Text: {
            const int bytes = c.width > 0 ? c.width : 10;
            std::string s;
            for (int i = 0; i + 1 < bytes; i += 2) s += gbk("国");
            if (bytes % 2) s += "9";
            return Value(s);
        }
        case ValueType::Decimal:
            return Value(Decimal::parse("-999999999999999.99").value());
        case ValueType::Long:
            return Value(std::int64_t{-999999999999});
        case ValueType::Number:
            return Value(-999999999999.99);
        case ValueType::DateTime:
            return Value(DateTime{2079, 6, 6, 23, 59, 59});
    }
    return {};
}

class PrintFit : public QtTest {};

TEST_F(PrintFit, EveryCellOfEveryLayoutFitsItsColumnWithTheWidestValuesAndTheirTotals) {
    ASSERT_EQ(addModuleViews(catalog), "");
    ASSERT_EQ(addHostViews(catalog), "");
    // The metrics of a 300 dpi page, as the PDF writer and a printer measure.
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(11811);
    device.setDotsPerMeterY(11811);
    const double pxPerMm = 300 / 25.4;
    int layouts = 0;
    for (const std::string& name : catalog.names()) {
        DataView view(catalog);
        ASSERT_TRUE(view.setDataObject(name));
        if (view.grid().columnCount() == 0) continue;
        for (int r = 0; r < 3; ++r) {
            const long row = view.insertRow(0);
            for (const ColumnDef& c : view.view()->def.columns) view.setItem(row, c.name, widest(c));
        }
        bool summed = false;
        for (const CompiledObject& o : view.view()->summary)
            summed = summed || o.def.expression.find("sum(") == 0;
        for (int zoom : {100, 60}) {
            SCOPED_TRACE(name + " at " + std::to_string(zoom) + "%");
            PageSetup setup;
            setup.zoom = zoom;
            const PageModel pages = view.pages(setup);
            int cells = 0, totals = 0;
            for (int n = 1; n <= pages.pageCount(); ++n) {
                for (const PageText& t : pages.page(n).texts) {
                    if (!t.cell) continue;
                    ++cells;
                    const std::string text = utf8(t.text);
                    if (text.find("2,999,999,999,999,999.97") != std::string::npos ||
                        text.find("2999999999999999.97") != std::string::npos)
                        ++totals;
                    const QFont font = printFont(t.fontSize);
                    const double need =
                        QFontMetricsF(font, &device).horizontalAdvance(qtext(t.text)) / pxPerMm;
                    EXPECT_LE(need * t.condense, t.w - 2 * textPadMm(t) + 1e-6) << text;
                }
            }
            EXPECT_GE(cells, 3) << "every row's cells are cells of the table";
            if (summed) {
                EXPECT_GT(totals, 0) << "the totals are cells of the table";
            }
        }
        ++layouts;
    }
    EXPECT_GT(layouts, 20);
}

// The painter joins the pieces of a rule that meet or overlap and draws them once: the page looks as
// if each piece were drawn alone, gaps between pieces kept, across and down.
TEST_F(PrintFit, RulesJoinedAlongTheirLinesLookAsEachPieceDrawnAlone) {
    Page page;
    page.lines = {{10, 10, 40, 10},  {40, 10, 70, 10}, {60, 10, 80, 10}, {90, 10, 120, 10},  // across
                  {30, 20, 30, 50},  {30, 50, 30, 60}, {30, 70, 30, 90}, {95, 60, 95, 30},   // down
                  {100, 20, 120, 40}};
    const double pxPerMm = 10;
    auto blank = [] {
        QImage image(1300, 1000, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    };
    QImage joined = blank(), alone = blank();
    {
        QPainter painter(&joined);
        paintPage(painter, page, pxPerMm);
    }
    {
        QPainter painter(&alone);
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(Qt::black);
        pen.setWidthF(0.2 * pxPerMm);
        painter.setPen(pen);
        for (const PageLine& l : page.lines)
            painter.drawLine(QPointF(l.x1 * pxPerMm, l.y1 * pxPerMm),
                             QPointF(l.x2 * pxPerMm, l.y2 * pxPerMm));
    }
    EXPECT_TRUE(joined == alone);
    EXPECT_EQ(joined.pixelColor(850, 100), QColor(Qt::white));  // the gap across
    EXPECT_EQ(joined.pixelColor(300, 650), QColor(Qt::white));  // the gap down
}

}  // namespace
}  // namespace acp::desktop_testing
