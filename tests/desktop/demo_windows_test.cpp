// The result windows on the demo database as a clerk meets them: at their default size in the main
// window at its own, the aged payables show every band to its right end; a double-click or Enter on
// a list with no row under the pointer opens nothing, in every window that drills down.
#include <QDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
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
#include "host/runtime/dataview/grid_model.h"
#include "qt_fixture.h"

namespace acp::desktop_testing {
namespace {

class DemoWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        qtApp();
        // A database per test: ctest runs them at once, each in a process of its own.
        const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests" / "demo_windows";
        std::filesystem::create_directories(dir);
        const std::string db =
            (dir / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".sqlite"))
                .string();
        if (!isCurrentDemoDatabase(db)) {
            ASSERT_EQ(createDemoDatabase(db, 1, {}, false, true).str(), "");
        }
        ASSERT_EQ(host.prepare(db).str(), "");
        session = &host.start(presenter);
        presenter.setSession(session);
        // A criteria dialog is confirmed as it opens; any other window is noted and closed.
        presenter.onModalShown = [this](Window& w, QDialog&) {
            const bool criteria = w.className().ends_with("_01");
            if (!criteria) opened.push_back(w.className());
            if (!criteria && inside) inside(w);
            if (w.isClosed()) return;
            presenter.dispatch(w, [&w, criteria] {
                for (Control* c : w.controls())
                    if (auto* b = dynamic_cast<CommandButton*>(c);
                        criteria && b && b->isDefault && b->visible()) {
                        b->click();
                        return;
                    }
                w.closeWindow();
            });
        };
        presenter.onMessageShown = [this](QMessageBox& box) {
            opened.push_back("message: " + box.text().toStdString());
            box.accept();
        };
        main = std::make_unique<MainWindow>(presenter);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override {
        presenter.closeAll();
        main.reset();
        presenter.setSession(nullptr);
    }
    // Opens a result window from the menu; its list's grid on screen.
    GridView* open(const std::string& className) {
        presenter.openFromMenu(className);
        QMdiSubWindow* sheet = main->area()->activeSubWindow();
        if (!sheet || sheet->objectName() != QString::fromStdString(className)) return nullptr;
        WindowView* view = presenter.viewOf(*session->topmost());
        QCoreApplication::processEvents();
        return view ? view->gridOf(*dynamic_cast<DataView*>(session->topmost()->control("dw_1"))) : nullptr;
    }
    static void doubleClick(QTableView* table, QPoint at) {
        // As a mouse delivers it: press and release, then the second press.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    Host host;
    DesktopPresenter presenter;
    Session* session = nullptr;
    std::unique_ptr<MainWindow> main;
    std::vector<std::string> opened;      // the windows and messages the gestures brought up
    std::function<void(Window&)> inside;  // what to do in such a window before it is closed
};

TEST_F(DemoWindows, TheAgedPayablesShowTheirLastColumnWholeAtTheDefaultSize) {
    GridView* grid = open("w_acp404");
    ASSERT_TRUE(grid);
    QTableView* table = grid->table();
    ASSERT_GT(table->model()->rowCount(), 0);
    int last = -1;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (!table->isColumnHidden(c)) last = c;
    ASSERT_GE(last, 0);
    EXPECT_EQ(table->model()->headerData(last, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("365天以上"));
    const int right = table->columnViewportPosition(last) + table->columnWidth(last);
    EXPECT_LE(right, table->viewport()->width()) << "the main window's area " << main->area()->width();
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
}

// Each window narrowed to one row: a double-click on it drills down (so the gesture reaches the
// window), below it and on a list whose rows are all filtered out nothing opens, nor by Enter.
struct Drill {
    const char* window;
    const char* narrow;  // a column that picks out the first row
    const char* column;  // the column double-clicked
    const char* opens;   // what the row's double-click opens
};

class DrillTest : public DemoWindows {
  protected:
    void check(Window& w, const Drill& d) {
        auto& list = *dynamic_cast<DataViewControl*>(w.control("dw_1"));
        GridView* grid = presenter.viewOf(w)->gridOf(list);
        ASSERT_TRUE(grid);
        ASSERT_GT(list.rowCount(), 0);
        const std::string first = list.getItemString(1, d.narrow).value_or("");
        presenter.dispatch(
            w, [&] { ASSERT_EQ(list.setFilter(std::string(d.narrow) + " = '" + first + "'").str(), ""); });
        ASSERT_EQ(list.rowCount(), 1);
        int column = -1;
        for (int c = 0; c < list.grid().columnCount(); ++c)
            if (list.grid().columnName(c) == d.column) column = c;
        QTableView* table = grid->table();
        const QRect row = table->visualRect(table->model()->index(0, column));
        ASSERT_TRUE(row.isValid()) << d.column;
        const std::size_t before = opened.size();
        doubleClick(table, QPoint(row.center().x(), row.bottom() + row.height() * 2));
        EXPECT_EQ(opened.size(), before) << opened.back();
        doubleClick(table, row.center());
        ASSERT_EQ(opened.size(), before + 1);
        EXPECT_EQ(opened.back(), d.opens);

        presenter.dispatch(w,
                           [&] { ASSERT_EQ(list.setFilter(std::string(d.narrow) + " = 'none'").str(), ""); });
        ASSERT_EQ(list.rowCount(), 0);
        EXPECT_EQ(table->model()->rowCount(), 0);
        doubleClick(table, row.center());
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(opened.size(), before + 1) << opened.back();
        EXPECT_FALSE(w.isClosed());
    }
};

class EmptyListDrill : public DrillTest, public ::testing::WithParamInterface<Drill> {};

TEST_P(EmptyListDrill, OpensNothingWhereNoRowIs) {
    const Drill d = GetParam();
    ASSERT_TRUE(open(d.window));
    check(*session->topmost(), d);
}

// The band's documents, a detail window that drills down to a document in turn.
TEST_F(DrillTest, TheAgedPayablesDocumentsOpenNothingWhereNoRowIs) {
    bool checked = false;
    inside = [&](Window& w) {
        if (w.className() != "w_acp404_02") return;
        checked = true;
        check(w, {"w_acp404_02", "cdjh", "cdjh", "w_acp401_02"});
    };
    ASSERT_TRUE(open("w_acp404"));
    Window& report = *session->topmost();
    auto& list = *dynamic_cast<DataViewControl*>(report.control("dw_1"));
    QTableView* table = presenter.viewOf(report)->gridOf(list)->table();
    doubleClick(table, table->visualRect(table->model()->index(0, 2)).center());
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(EveryDrillingWindow, EmptyListDrill,
                         ::testing::Values(Drill{"w_acp401", "cdjh", "cdjh", "w_acp401_02"},
                                           Drill{"w_acp403", "cdwdm", "cdwdm", "w_acp403_02"},
                                           Drill{"w_acp404", "cdwdm", "nye", "w_acp404_02"},
                                           Drill{"w_acp405", "cdjh", "cdjh", "w_acp401_02"}),
                         [](const auto& p) { return std::string(p.param.window); });

}  // namespace
}  // namespace acp::desktop_testing
