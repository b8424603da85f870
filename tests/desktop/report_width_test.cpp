// The result windows on the demo database at their default size, in the main window at its own: the
// aged payables show every band to its right end.
#include <QDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "app/database.h"
#include "app/host_setup.h"
#include "host/db/sqlite.h"
#include "host/desktop/grid.h"
#include "host/desktop/main_window.h"
#include "host/desktop/window_view.h"
#include "host/runtime/controls.h"
#include "qt_fixture.h"

namespace acp::desktop_testing {
namespace {

// Prepares a demo database, starts a host session on it and opens one result window through the
// presenter, as a menu choice would. The modal hook answers the dialog during that call, so the
// sheet is already filled when the grid is measured. The measurements are in viewport pixels and
// depend on the main window being exposed first.
TEST(ReportWidth, TheAgedPayablesShowTheirLastColumnWholeAtTheDefaultSize) {
    qtApp();
    const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests" / "report_width";
    std::filesystem::create_directories(dir);
    const std::string db = (dir / "demo.sqlite").string();
    // A current database from an earlier run is kept, so only a missing or outdated one is built.
    if (!isCurrentDemoDatabase(db)) {
        ASSERT_EQ(createDemoDatabase(db, 1, {}, false, true).str(), "");
    }
    Host host;
    ASSERT_EQ(host.prepare(db).str(), "");
    DesktopPresenter presenter;
    Session& session = host.start(presenter);
    presenter.setSession(&session);
    // The criteria dialog is confirmed as it opens.
    presenter.onModalShown = [&presenter](Window& w, QDialog&) {
        presenter.dispatch(w, [&w] {
            for (Control* c : w.controls())
                if (auto* b = dynamic_cast<CommandButton*>(c); b && b->isDefault && b->visible()) {
                    b->click();
                    return;
                }
            // Reached only when no visible default button exists; closing the window keeps the
            // test from waiting in the dialog.
            w.closeWindow();
        });
    };
    {
        MainWindow main(presenter);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        presenter.openFromMenu("w_acp404", "账龄分析");
        QMdiSubWindow* sheet = main.area()->activeSubWindow();
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->objectName(), "w_acp404");
        auto* view =
            qobject_cast<WindowView*>(session.topmost() ? presenter.viewOf(*session.topmost()) : nullptr);
        ASSERT_TRUE(view);
        GridView* grid = view->grids().front();
        // Pending layout and resize events must run first, or the widths read below could be
        // stale.
        QCoreApplication::processEvents();
        QTableView* table = grid->table();
        ASSERT_GT(table->model()->rowCount(), 0);
        // Hidden columns are skipped, so the last index that is shown wins; -1 means none is.
        int last = -1;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (!table->isColumnHidden(c)) last = c;
        ASSERT_GE(last, 0);
        EXPECT_EQ(table->model()->headerData(last, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QStringLiteral("365天以上"));
        // Left edge plus width: a column at 700 that is 80 wide ends at 780, which the viewport
        // must reach.
        const int right = table->columnViewportPosition(last) + table->columnWidth(last);
        EXPECT_LE(right, table->viewport()->width())
            << "the main window's area " << main.area()->width() << ", the sheet " << sheet->width();
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
        // Runs while the main window still exists; the block then destroys it before the session
        // is detached.
        presenter.closeAll();
    }
    presenter.setSession(nullptr);
}

}  // namespace
}  // namespace acp::desktop_testing
