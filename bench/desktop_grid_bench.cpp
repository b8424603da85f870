// The desktop grid from the end of a retrieval to its first painted screen, for 1,000 and for
// 1,000,000 rows. The grid model is lazy (only the cells on screen are formatted), so the two
// times should be close. Then Ctrl+End on the million rows: the key to the last row painted,
// against the first screen. Prints the medians and both ratios (goals: at most 1.5 and 2).
#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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
    const auto start = std::chrono::steady_clock::now();
    {
        GridView grid(view);
        grid.resize(1200, 700);
        grid.show();
        QPixmap picture = grid.grab();
        if (picture.isNull()) std::fprintf(stderr, "nothing painted\n");
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Milliseconds from Ctrl+End on a painted grid to the last row painted at the bottom of the screen.
double ctrlEndMs(DataView& view) {
    GridView grid(view);
    grid.resize(1200, 700);
    grid.show();
    (void)grid.grab();
    const auto start = std::chrono::steady_clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(grid.table(), &press);
    QPixmap picture = grid.grab();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (grid.table()->currentIndex().row() != view.rowCount() - 1 || view.getRow() != view.rowCount())
        std::fprintf(stderr, "Ctrl+End did not reach the last row\n");
    return ms;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Figures {
    double firstScreen, ctrlEnd;
};

Figures measure(const Catalog& catalog, long rows, int runs) {
    GeneratedRows source(rows);
    DataView view(catalog);
    view.setDataObject("d_generated_list");
    view.setTransObject(&source);
    const auto t0 = std::chrono::steady_clock::now();
    const long got = view.retrieve({});
    const double retrieveMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::vector<double> first, end;
    firstPaintMs(view);  // warm-up: fonts, styles
    for (int i = 0; i < runs; ++i) first.push_back(firstPaintMs(view));
    for (int i = 0; i < runs; ++i) {
        view.setRow(1);
        end.push_back(ctrlEndMs(view));
    }
    const Figures f{median(first), median(end)};
    std::printf(
        "%9ld rows: retrieval %8.1f ms, first painted grid %7.2f ms, Ctrl+End to the last row "
        "painted %7.2f ms (medians of %d; first screen %.2f..%.2f ms)\n",
        got, retrieveMs, f.firstScreen, f.ctrlEnd, runs, *std::min_element(first.begin(), first.end()),
        *std::max_element(first.begin(), first.end()));
    return f;
}

}  // namespace
}  // namespace acp

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    acp::installFonts();
    acp::Catalog catalog;
    if (std::string e = catalog.add(acp::generatedListView()); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    const acp::Figures small = acp::measure(catalog, 1000, 15);
    const acp::Figures large = acp::measure(catalog, 1000000, 15);
    std::printf("first screen, ratio 1,000,000 / 1,000 rows: %.2f (goal <= 1.5)\n",
                large.firstScreen / small.firstScreen);
    std::printf("Ctrl+End on 1,000,000 rows / first screen: ratio %.2f (goal <= 2.00)\n",
                large.ctrlEnd / large.firstScreen);
    return 0;
}
