// A list whose rows come slowly, as from a large database or a distant server: its first screen is on
// its sheet, painted, before the last row is read; the counter and the totals say 读取中… until the
// end and then show their figures; sorting, printing, the query command, exports and drills wait,
// saying why; the user scrolls and cancels, and a cancel leaves the rows read marked as partial.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <utility>

#include "host/desktop/export_command.h"
#include "host/desktop/grid.h"
#include "host/desktop/main_window.h"
#include "host/desktop/window_view.h"
#include "host/runtime/controls.h"
#include "host/runtime/convert.h"
#include "host/services/w_large.h"
#include "qt_fixture.h"
#include "tests/desktop/generated_list.h"

namespace acp::desktop_testing {
namespace {

constexpr long kRows = 30000;

// The generated document list as a retrieval of its own.
ViewDef streamedView() {
    ViewDef d = generatedListView();
    d.name = "d_test_streamed";
    return d;
}

// The total of the generated rows' amounts, as the totals strip shows it.
QString totalOf(long rows) {
    std::int64_t cents = 0;
    for (long i = 0; i < rows; ++i) cents += (i * 7919) % 100000000;
    return qtext(toText(Value(Decimal(cents, 2)), "###,###,###,##0.00"));
}

// A result window that reads its list while it opens, and gives its menu only after (as the
// inquiries do).
class Streamed : public w_large {
  public:
    explicit Streamed(Session& s) : w_large(s, "w_streamed"), dw_1(*this, "dw_1", "d_test_streamed") {
        title = "慢慢读取的清单";
        dw_1.on("doubleclicked", [this](EventArgs&) { ++drills; });
    }
    bool ue_before_open() override {
        dw_1.setTransObject(session().sqlca);
        dw_1.retrieve({});
        is_menutext[1] = gbk("查询范围");
        return true;
    }
    long ue_cus(int) override {
        dw_1.retrieve({});
        return 1;
    }
    uo_dw_d dw_1;
    int drills = 0;
};

// Whether the grid's rows were painted: the number of rows the model had at its last paint.
class PaintWatch : public QObject {
  public:
    long rowsAtPaint = -1;
    QTableView* table = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && table && watched == table->viewport())
            rowsAtPaint = table->model()->rowCount();
        return false;
    }
};

class StreamedListTest : public QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        ASSERT_EQ(catalog.add(streamedView()), "");
        session = std::make_unique<Session>(catalog, presenter);
        session->sqlca = &db;
        session->registerWindow("w_streamed", [](Session& s) { return std::make_unique<Streamed>(s); });
        presenter.setSession(session.get());
        presenter.onMessageShown = [this](QMessageBox& box) {
            messages << box.text();
            box.accept();
        };
        main = std::make_unique<MainWindow>(presenter);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override {
        presenter.onMessageShown = nullptr;
        presenter.closeAll();
        main.reset();
        presenter.setSession(nullptr);
    }
    Streamed* window() const { return dynamic_cast<Streamed*>(session->topmost()); }
    WindowView* sheet() const { return window() ? presenter.viewOf(*window()) : nullptr; }
    GridView* grid() const {
        return sheet() && !sheet()->grids().empty() ? sheet()->grids().front() : nullptr;
    }
    int amountColumn() const { return 4; }
    // The messages shown since the last call.
    QStringList takeMessages() { return std::exchange(messages, {}); }

    GeneratedRows db{kRows};
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> main;
    QStringList messages;
};

TEST_F(StreamedListTest, TheFirstScreenIsPaintedBeforeTheLastRowIsReadAndEverythingElseWaits) {
    PaintWatch paints;
    bool checked = false;
    db.starved = [&](long read) -> long {
        if (read == 0) return 300;  // the first screen and some
        if (checked) return kRows;
        checked = true;
        GridView* g = grid();
        if (!g) {
            ADD_FAILURE() << "no sheet while reading";
            return kRows;
        }
        EXPECT_TRUE(g->isVisible());
        QMdiSubWindow* shown = main->findChild<QMdiArea*>()->activeSubWindow();
        EXPECT_TRUE(shown && shown->isVisible() && shown->objectName() == "w_streamed");
        // Painted with rows, while most are still to come.
        paints.table = g->table();
        g->table()->viewport()->installEventFilter(&paints);
        g->table()->viewport()->update();
        QApplication::processEvents();
        EXPECT_GE(paints.rowsAtPaint, 100);
        EXPECT_LT(db.read(), kRows);
        EXPECT_EQ(g->model()->data(g->model()->index(0, 0), Qt::DisplayRole).toString(), "YF00000000000");
        // The counter and the totals wait for the end; the rows read so far are counted as such.
        EXPECT_TRUE(g->footerLabel()->text().startsWith(QStringLiteral("读取中…")))
            << g->footerLabel()->text().toStdString();
        EXPECT_TRUE(g->footerLabel()->text().contains(QStringLiteral("已读取")));
        const QAbstractItemModel* totals = g->summaryStrip()->model();
        EXPECT_EQ(totals->data(totals->index(0, amountColumn())).toString(), QStringLiteral("读取中…"));
        EXPECT_TRUE(g->stopButton()->isVisible());
        // The user scrolls.
        QScrollBar* bar = g->table()->verticalScrollBar();
        QTest::keyClick(g->table(), Qt::Key_PageDown);
        EXPECT_GT(bar->value(), 0) << "the rows read so far scroll";
        // Sort, print, the query command, exports and drills wait, saying why.
        takeMessages();
        QTest::mouseClick(g->table()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(g->table()->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
        Streamed& w = *window();
        presenter.dispatch(w, [&] { w.dw_1.print(true); });
        presenter.dispatch(w, [&] { w.runCommand(MenuCommand::Query, 0); });
        const std::filesystem::path never = std::filesystem::temp_directory_path() / "acp_streamed_never.csv";
        std::filesystem::remove(never);
        EXPECT_EQ(
            exportToFile(*main, presenter, w.dw_1, ExportKind::Table, QString::fromStdString(never.string())),
            QStringLiteral("数据还在读取中，读完后才能导出。可以等它读完，或取消读取后只对已读的行导出。"));
        EXPECT_FALSE(std::filesystem::exists(never));
        presenter.dispatch(w, [&] { w.dw_1.doubleClickRow(1); });
        const QStringList said = takeMessages();
        EXPECT_EQ(said.size(), 5) << said.join("\n").toStdString();
        for (const char* what : {"排序", "打印", "执行这个命令", "导出", "查看明细"})
            EXPECT_TRUE(said.join("\n").contains(QStringLiteral("数据还在读取中，读完后才能") +
                                                 QString::fromUtf8(what)))
                << what;
        EXPECT_EQ(w.drills, 0);
        EXPECT_EQ(w.dw_1.rowCount(), g->model()->rowCount()) << "the sort moved no row";
        for (const auto* actions : {&sheet()->commandActions(), &sheet()->exportActions()})
            for (QAction* a : *actions) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        return kRows;
    };
    presenter.openFromMenu("w_streamed");
    ASSERT_TRUE(checked);
    ASSERT_TRUE(grid());
    GridView& g = *grid();
    // Read to the end: every row, the figures complete, the commands back (the menu the window gave
    // once open among them).
    EXPECT_EQ(g.model()->rowCount(), kRows);
    EXPECT_EQ(g.model()->data(g.model()->index(0, 0), Qt::DisplayRole).toString(), "YF00000000000")
        << "no row moved";
    EXPECT_EQ(g.footerLabel()->text(), QStringLiteral("记录数1/30000"));
    const QAbstractItemModel* totals = g.summaryStrip()->model();
    EXPECT_EQ(totals->data(totals->index(0, amountColumn())).toString(), totalOf(kRows));
    EXPECT_FALSE(g.stopButton()->isVisible());
    bool queryRange = false;
    for (QAction* a : sheet()->commandActions()) {
        EXPECT_TRUE(a->isEnabled());
        queryRange = queryRange || a->objectName() == "ue_cus_1";
    }
    EXPECT_TRUE(queryRange) << "the sheet shown while reading took the menu the window gave at its end";
    EXPECT_EQ(main->findChild<QMdiArea*>()->subWindowList().size(), 1) << "one sheet for the window";
}

TEST_F(StreamedListTest, CancelKeepsTheRowsReadMarkedPartial) {
    db.starved = [](long read) { return read == 0 ? 300 : kRows; };
    presenter.openFromMenu("w_streamed");
    ASSERT_TRUE(grid());
    Streamed& w = *window();
    // Read again, and cancelled from the sheet once its first screen is there.
    db.starved = [&](long read) -> long {
        if (read > 0) {
            EXPECT_TRUE(grid()->stopButton()->isVisible());
            QTest::mouseClick(grid()->stopButton(), Qt::LeftButton);
        }
        return 300;
    };
    presenter.dispatch(w, [&] { w.runCommand(MenuCommand::Custom, 1); });
    GridView& g = *grid();
    EXPECT_TRUE(w.dw_1.isPartial());
    EXPECT_FALSE(w.dw_1.isReading());
    EXPECT_LT(db.read(), kRows);
    EXPECT_EQ(g.model()->rowCount(), w.dw_1.rowCount());
    EXPECT_GE(w.dw_1.rowCount(), 100);
    EXPECT_TRUE(g.footerLabel()->text().contains(QStringLiteral("（检索已取消，未读完）")))
        << g.footerLabel()->text().toStdString();
    const QAbstractItemModel* totals = g.summaryStrip()->model();
    EXPECT_TRUE(totals->data(totals->index(0, 0)).toString().contains(QStringLiteral("检索已取消")));
    EXPECT_FALSE(g.stopButton()->isVisible());
    EXPECT_TRUE(takeMessages().isEmpty()) << "a cancel is no failure";
}

// Quitting while the rows are read closes the window and stops the reading; nothing is left open.
TEST_F(StreamedListTest, QuittingWhileReadingStopsTheReadingAndClosesTheWindow) {
    bool closed = false;
    db.starved = [&](long read) -> long {
        if (read > 0 && !closed) {
            closed = true;
            main->close();
        }
        return 300;
    };
    presenter.openFromMenu("w_streamed");
    EXPECT_TRUE(closed);
    EXPECT_LT(db.read(), kRows);
    EXPECT_TRUE(session->openWindows().empty());
    EXPECT_TRUE(takeMessages().isEmpty());
}

}  // namespace
}  // namespace acp::desktop_testing
