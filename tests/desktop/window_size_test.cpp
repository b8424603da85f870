// Windows open at the size their columns need, within the main window: a detail window the model
// made fixed and too narrow opens wide enough, can be resized (its list grows, the button below
// moves down) and opens again as the user left it; Enter drills down, Esc closes it; a result window
// can be maximised.
#include <QDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "host/desktop/grid.h"
#include "host/desktop/main_window.h"
#include "host/desktop/window_settings.h"
#include "host/desktop/window_view.h"
#include "host/runtime/controls.h"
#include "host/services/w_large.h"
#include "qt_fixture.h"

namespace acp::desktop_testing {
namespace {

// A detail window as the module defines one: modal, fixed, its list placed narrower than its columns.
class Detail : public w_large {
  public:
    explicit Detail(Session& s) : w_large(s, "w_size_detail"), dw_1(*this, "dw_1", "d_test_list") {
        type = WindowType::Response;
        resizable = false;
        width = 1000;
        height = 1000;
        dw_1.geometry = {0, 0, 600, 800};
        cb_1.geometry = {20, 850, 300, 100};
        for (int r = 0; r < 5; ++r) dw_1.insertRow(0);
        dw_1.setItem(1, "name", Value(gbk("内蒙古自治区包头市北方重型机械制造厂")));
        dw_1.on("doubleclicked", [this](EventArgs&) { drilled.push_back(dw_1.getRow()); });
    }
    std::vector<long> drilled;
    uo_dw_d dw_1;
    CommandButton cb_1{*this, "cb_1", gbk("关闭")};
};

class WindowSize : public QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        session = std::make_unique<Session>(catalog, presenter);
        session->registerWindow("w_size_detail", [](Session& s) { return std::make_unique<Detail>(s); });
        presenter.setSession(session.get());
    }
    void TearDown() override {
        presenter.onModalShown = nullptr;
        presenter.setSession(nullptr);
    }
    std::unique_ptr<Session> session;
};

TEST_F(WindowSize, ADetailWindowShowsItsColumnsGrowsWithItsDialogAndKeepsTheChosenSize) {
    QSize opened, chosen(0, 0), reopened;
    int listGrew = 0, buttonMoved = 0;
    bool resizable = false, allColumns = false;
    presenter.onModalShown = [&](Window& w, QDialog& d) {
        auto* table = d.findChild<QTableView*>();
        auto* button = d.findChild<QPushButton*>("cb_1");
        ASSERT_TRUE(table && button);
        opened = d.size();
        resizable = d.isSizeGripEnabled() && (d.windowFlags() & Qt::WindowMaximizeButtonHint);
        allColumns = table->horizontalHeader()->length() <= table->viewport()->width();
        const QSize list = table->size();
        const QPoint at = button->pos();
        d.resize(d.size() + QSize(150, 90));
        QCoreApplication::processEvents();
        listGrew = table->height() - list.height() + table->width() - list.width();
        buttonMoved = button->y() - at.y();
        chosen = d.size();
        w.closeWindow();
    };
    session->open("w_size_detail");
    EXPECT_TRUE(resizable);
    EXPECT_TRUE(allColumns);
    EXPECT_GT(opened.width(), kScaleX * 1000);
    EXPECT_EQ(listGrew, 150 + 90);
    EXPECT_EQ(buttonMoved, 90);
    presenter.onModalShown = [&](Window& w, QDialog& d) {
        reopened = d.size();
        w.closeWindow();
    };
    session->open("w_size_detail");
    EXPECT_EQ(reopened, chosen);
}

TEST_F(WindowSize, EnterOnARowDrillsDownAndEscClosesTheDetailWindow) {
    Detail* seen = nullptr;
    std::vector<long> drilled;
    presenter.onModalShown = [&](Window& w, QDialog& d) {
        seen = dynamic_cast<Detail*>(&w);
        auto* table = d.findChild<QTableView*>();
        ASSERT_TRUE(seen && table);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Return);
        drilled = seen->drilled;
        QTest::keyClick(table, Qt::Key_Escape);
    };
    session->open("w_size_detail");
    EXPECT_EQ(drilled, std::vector<long>{3});
    EXPECT_TRUE(session->openWindows().empty());
}

TEST_F(WindowSize, AResultWindowOpensWithinTheMainWindowAndCanBeMaximised) {
    MainWindow main(presenter);
    main.resize(900, 600);
    main.show();
    session->registerWindow("w_size_sheet",
                            [](Session& s) { return std::make_unique<w_large>(s, "w_size_sheet"); });
    ASSERT_TRUE(session->open("w_size_sheet"));
    QMdiSubWindow* sheet = main.area()->activeSubWindow();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_LE(sheet->width(), main.area()->width());
    sheet->showMaximized();
    EXPECT_EQ(sheet->size(), main.area()->size());
    presenter.closeAll();
}

// The size a user gave a window is kept for the next session, in the user's settings, per window.
TEST_F(WindowSize, AChosenSizeIsKeptForTheNextSession) {
    const auto folder = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests" / "settings_sizes";
    std::filesystem::remove_all(folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(folder.string()));
    {
        DesktopPresenter earlier;
        earlier.keepSize = rememberWindowSize;
        earlier.rememberSize("w_size_detail", QSize(712, 433));
    }
    DesktopPresenter next;
    next.keptSize = rememberedWindowSize;
    EXPECT_EQ(next.chosenSize("w_size_detail"), QSize(712, 433));
    EXPECT_FALSE(next.chosenSize("w_acp402").isValid()) << "another window keeps its own";
    Session nextSession(catalog, next);
    nextSession.registerWindow("w_size_detail", [](Session& s) { return std::make_unique<Detail>(s); });
    next.setSession(&nextSession);
    QSize opened;
    next.onModalShown = [&](Window& w, QDialog& d) {
        opened = d.size();
        w.closeWindow();
    };
    nextSession.open("w_size_detail");
    next.setSession(nullptr);
    EXPECT_EQ(opened, QSize(712, 433));
}

// A result window whose controls ask for more room than the main window has.
class Wide : public w_large {
  public:
    explicit Wide(Session& s) : w_large(s, "w_size_wide"), dw_1(*this, "dw_1", "d_test_list") {
        width = 3600;
        height = 2240;
        dw_1.geometry = {10, 110, 3580, 2030};
    }
    uo_dw_d dw_1;
};

// 平铺 and 层叠 arrange the sheets inside the main window as it is, whatever room they ask for.
TEST_F(WindowSize, TilingAndCascadingKeepTheSheetsInsideTheMainWindowsSize) {
    MainWindow main(presenter);
    main.resize(1280, 820);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QSize size = main.size();
    session->registerWindow("w_size_wide", [](Session& s) { return std::make_unique<Wide>(s); });
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(session->open("w_size_wide"));
    auto* menu = main.findChild<QMenu*>("menu_windows");
    ASSERT_TRUE(menu);
    auto arrange = [&](const QString& caption) {
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->text() == caption) a->trigger();
        QCoreApplication::processEvents();
    };
    const QRect room = main.area()->viewport()->rect();
    for (const QString& caption :
         {QStringLiteral("平铺(&T)"), QStringLiteral("层叠(&C)"), QStringLiteral("平铺(&T)")}) {
        arrange(caption);
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(main.size(), size);
        const QList<QMdiSubWindow*> sheets = main.area()->subWindowList();
        ASSERT_EQ(sheets.size(), 6);
        for (QMdiSubWindow* sheet : sheets) {
            const QRect r = sheet->geometry();
            EXPECT_TRUE(room.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        }
        if (!caption.startsWith(QStringLiteral("平铺"))) continue;
        for (QMdiSubWindow* a : sheets)
            for (QMdiSubWindow* b : sheets) EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry()));
    }
    presenter.closeAll();
}

// A list in a result window, as one version lays it out and as a newer one does with a column
// added in front.
class Widths : public w_large {
  public:
    Widths(Session& s, const char* view) : w_large(s, "w_widths"), dw_1(*this, "dw_1", view) {
        for (int r = 0; r < 3; ++r) dw_1.setItem(dw_1.insertRow(0), "name", Value(gbk("华北钢材")));
    }
    uo_dw_d dw_1;
};

// The widths a user gives columns by hand are kept for the next session, per window and by the
// column's name: the newer layout finds them where its columns are, a column it no longer has is
// passed over, the columns left alone keep the grid's own widths and nothing is kept for them.
TEST_F(WindowSize, ColumnWidthsSetByHandAreKeptByNameForTheNextSession) {
    const auto folder = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests" / "settings_widths";
    std::filesystem::remove_all(folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(folder.string()));
    ViewDef newer = listView();
    newer.name = "d_test_list_newer";
    newer.columns.insert(newer.columns.begin(), {"region", ValueType::Text, 8});
    newer.detail.insert(newer.detail.begin(), viewdef::item("地区", "region"));
    ASSERT_EQ(catalog.add(newer), "");
    auto openIn = [&](DesktopPresenter& p, Session& s, const char* view) {
        s.registerWindow("w_widths", [view](Session& ss) { return std::make_unique<Widths>(ss, view); });
        p.setSession(&s);
        EXPECT_TRUE(s.open("w_widths"));
        GridView* grid = p.viewOf(*s.topmost())->gridOf(static_cast<Widths*>(s.topmost())->dw_1);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid));
        return grid;
    };
    int ownCode = 0, byHand = 0;
    {
        DesktopPresenter earlier;
        earlier.keepColumnWidth = rememberColumnWidth;
        Session s(catalog, earlier);
        GridView* grid = openIn(earlier, s, "d_test_list");
        QHeaderView* header = grid->table()->horizontalHeader();
        ownCode = header->sectionSize(0);
        // The edge of 名称 dragged 90 pixels to the right.
        const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + 45, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + 90, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 90, y));
        byHand = header->sectionSize(1);
        EXPECT_GT(byHand, 80);
        earlier.closeAll();
        earlier.setSession(nullptr);
    }
    QSettings kept("acp", "acp");
    EXPECT_EQ(kept.value("windows/w_widths/columns/dw_1/name").toInt(), byHand);
    EXPECT_FALSE(kept.contains("windows/w_widths/columns/dw_1/code")) << "left alone, it keeps no width";
    kept.setValue("windows/w_widths/columns/dw_1/gone", 700);
    kept.sync();

    DesktopPresenter next;
    next.keptColumnWidth = rememberedColumnWidth;
    Session s(catalog, next);
    GridView* grid = openIn(next, s, "d_test_list_newer");
    QHeaderView* header = grid->table()->horizontalHeader();
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("名称"));
    EXPECT_EQ(header->sectionSize(2), byHand);
    EXPECT_EQ(header->sectionSize(1), ownCode);
    for (int c = 0; c < header->count(); ++c) EXPECT_NE(header->sectionSize(c), 700) << c;
    next.closeAll();
    next.setSession(nullptr);
}

}  // namespace
}  // namespace acp::desktop_testing
