// The document list (w_acp401) on the desktop, from OK in its criteria dialog to the first screen of
// rows painted on its sheet, every range open and with the dialog's own criteria (the accounting
// year), on the scale-50 demo database (about 1,000,000 documents) and the scale-250 one (about
// 5,000,000). The rest of the rows are still being read then. Times are CPU seconds of the main thread, which
// does all of it (goal: 100 ms); the details give the rows on the first screen's sheet when it was painted,
// and the time to the last row read.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/host_setup.h"
#include "bench/result.h"
#include "host/desktop/grid.h"
#include "host/desktop/main_window.h"
#include "host/desktop/presenter.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/window_view.h"
#include "host/runtime/control.h"
#include "host/runtime/window.h"

namespace acp {
namespace {

// Times the first paint of a grid whose screen is full of rows on the document list's sheet: the
// paint itself is run before the time is taken.
class FirstPaint : public QObject {
  public:
    double start = 0, paintedAt = -1;
    long rowsAtPaint = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (paintedAt >= 0 || event->type() != QEvent::Paint) return false;
        auto* table = watched->parent() ? qobject_cast<QTableView*>(watched->parent()) : nullptr;
        if (!table || table->viewport() != watched || !table->model() ||
            table->rowAt(table->viewport()->height() - 1) < 0)
            return false;
        auto* grid = qobject_cast<GridView*>(table->parentWidget());
        if (!grid || grid->objectName() != "dw_1" || grid->table() != table) return false;
        qApp->removeEventFilter(this);
        QApplication::sendEvent(watched, event);
        paintedAt = bench::cpuNow();
        rowsAtPaint = table->model()->rowCount();
        return true;
    }
};

struct Round {
    double firstScreenMs = 0, allRowsMs = 0;
    long rowsAtPaint = 0, rows = 0;
};

// `allOpen`: every range open, over both accounting years (the whole side's documents); else the
// dialog's own criteria (the current accounting year).
Round openList(DesktopPresenter& presenter, bool allOpen) {
    FirstPaint paint;
    bool clicked = false;
    presenter.onModalShown = [&](Window& window, QDialog& dialog) {
        if (window.className() != "w_acp401_01" || clicked) return;
        auto* ok = dialog.findChild<QAbstractButton*>("cb_1");
        if (!ok) {
            std::fprintf(stderr, "the criteria dialog has no OK button\n");
            std::exit(1);
        }
        clicked = true;
        for (const char* date : {"djrqbegin", "djrqend"})
            if (Control* box = window.control(date); box && allOpen) box->typeText("");
        qApp->installEventFilter(&paint);
        paint.start = bench::cpuNow();
        ok->click();
    };
    presenter.openFromMenu("w_acp401", "应付单据查询");
    const double end = bench::cpuNow();
    presenter.onModalShown = nullptr;
    qApp->removeEventFilter(&paint);
    Round r;
    Window* list = presenter.session()->topmost();
    WindowView* sheet = list ? presenter.viewOf(*list) : nullptr;
    if (!clicked || paint.paintedAt < 0 || !sheet) {
        std::fprintf(stderr, "the document list was not painted\n");
        std::exit(1);
    }
    r.firstScreenMs = (paint.paintedAt - paint.start) * 1e3;
    r.allRowsMs = (end - paint.start) * 1e3;
    r.rowsAtPaint = paint.rowsAtPaint;
    for (GridView* grid : sheet->grids())
        if (grid->objectName() == "dw_1") r.rows = grid->model()->rowCount();
    presenter.closeAllWindows();
    return r;
}

void measure(const char* database, const char* size) {
    Host host;
    if (Utf8 e = host.prepare(database); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.str().c_str());
        std::exit(1);
    }
    DesktopPresenter presenter;
    presenter.setSession(&host.start(presenter));
    {
        MainWindow main(presenter);
        main.show();
        for (const bool allOpen : {true, false}) {
            openList(presenter, allOpen);  // warm-up: fonts, styles, the database's pages
            bench::Samples firstScreen, allRows;
            Round last;
            for (int i = 0; i < bench::rounds(); ++i) {
                last = openList(presenter, allOpen);
                firstScreen.add(last.firstScreenMs);
                allRows.add(last.allRowsMs);
            }
            bench::result(std::string("w_acp401 OK to first painted screen (ms), ") + size + " documents, " +
                              (allOpen ? "every range open" : "the dialog's year"),
                          firstScreen, 100,
                          std::to_string(last.rowsAtPaint) + " rows on screen of " +
                              std::to_string(last.rows) + "; all rows read " + allRows.text(1e-3) + " s");
        }
        presenter.closeAll();
    }
    presenter.setSession(nullptr);
}

}  // namespace
}  // namespace acp

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* db50 = std::getenv("ACP_BENCH_DB50");
    if (!db50) {
        std::fprintf(stderr, "ACP_BENCH_DB50 names no database (bench/run sets it)\n");
        return 1;
    }
    QApplication app(argc, argv);
    acp::installFonts();
    acp::measure(db50, "1M");
    if (const char* db250 = std::getenv("ACP_BENCH_DB250"); db250 && *db250) acp::measure(db250, "5M");
    return 0;
}
