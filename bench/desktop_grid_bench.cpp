// The desktop grid from the end of a retrieval to its first painted screen, for 1,000 and for
// 1,000,000 rows. The grid model is lazy (only the cells on screen are formatted), so the two
// times should be close. Then Ctrl+End on the million rows: the key to the last row painted,
// against the first screen. Times are CPU seconds of the main thread; both ratios are taken per run
// and given as median and spread (goals: at most 1.5 and 2).
#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/result.h"
#include "host/desktop/grid.h"
#include "host/desktop/qt_text.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/text.h"
#include "tests/desktop/generated_list.h"

namespace acp {
namespace {

// Milliseconds from the retrieved rows to a painted grid: model, view, layout and one full paint.
double firstPaintMs(DataView& view) {
    const double start = bench::cpuNow();
    {
        GridView grid(view);
        grid.resize(1200, 700);
        grid.show();
        QPixmap picture = grid.grab();
        if (picture.isNull()) std::fprintf(stderr, "nothing painted\n");
    }
    return (bench::cpuNow() - start) * 1e3;
}

// Milliseconds from Ctrl+End on a painted grid to the last row painted at the bottom of the screen.
double ctrlEndMs(DataView& view) {
    GridView grid(view);
    grid.resize(1200, 700);
    grid.show();
    (void)grid.grab();
    const double start = bench::cpuNow();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(grid.table(), &press);
    QPixmap picture = grid.grab();
    const double ms = (bench::cpuNow() - start) * 1e3;
    if (grid.table()->currentIndex().row() != view.rowCount() - 1 || view.getRow() != view.rowCount()) {
        std::fprintf(stderr, "Ctrl+End did not reach the last row\n");
        std::exit(1);
    }
    return ms;
}

struct Figures {
    bench::Samples firstScreen, ctrlEnd;  // ms per run
};

Figures measure(const Catalog& catalog, long rows, int runs) {
    GeneratedRows source(rows);
    DataView view(catalog);
    view.setDataObject("d_generated_list");
    view.setTransObject(&source);
    if (view.retrieve({}) != rows) {
        std::fprintf(stderr, "the generated list did not retrieve %ld rows\n", rows);
        std::exit(1);
    }
    Figures f;
    firstPaintMs(view);  // warm-up: fonts, styles
    for (int i = 0; i < runs; ++i) f.firstScreen.add(firstPaintMs(view));
    for (int i = 0; i < runs; ++i) {
        view.setRow(1);
        f.ctrlEnd.add(ctrlEndMs(view));
    }
    return f;
}

}  // namespace
}  // namespace acp

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    acp::installFonts();
    acp::Catalog catalog;
    if (acp::Utf8 e = catalog.add(acp::generatedListView()); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.str().c_str());
        return 1;
    }
    const acp::Figures small = acp::measure(catalog, 1000, 15);
    const acp::Figures large = acp::measure(catalog, 1000000, 15);
    acp::bench::result(
        "desktop grid: first screen 1M rows / 1k rows",
        acp::bench::ratios(large.firstScreen, small.firstScreen), 1.5,
        "first painted grid " + small.firstScreen.text() + " ms / " + large.firstScreen.text() + " ms");
    acp::bench::result(
        "desktop grid: Ctrl+End to the last row painted / first screen (1M rows)",
        acp::bench::ratios(large.ctrlEnd, large.firstScreen), 2,
        "Ctrl+End " + large.ctrlEnd.text() + " ms, first screen " + large.firstScreen.text() + " ms");
    return 0;
}
