// Starting the desktop: without any display it says how to go on instead of failing inside Qt;
// a sheet stretches its registered controls through the window's resize service.
#include <QAbstractFileIconProvider>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/desktop/desktop.h"
#include "host/desktop/grid.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/window_view.h"
#include "host/runtime/controls.h"
#include "host/services/w_large.h"
#include "qt_fixture.h"
#include "tests/scoped_env.h"

namespace acp::desktop_testing {
namespace {

using test::ScopedEnv;

TEST(DesktopStart, WithoutADisplayNamesTheScriptRunnerInOneLine) {
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        qpa("QT_QPA_PLATFORM", nullptr);
    bool setUpRan = false;
    char name[] = "acp";
    char* argv[] = {name, nullptr};
    ::testing::internal::CaptureStderr();
    const int status = runDesktop(1, argv, [&](Presenter&) -> Session& {
        setUpRan = true;
        std::abort();
    });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(setUpRan);
    EXPECT_NE(err.find("acp run --script"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// A display that is named but not there: Qt's platform cannot start, and the program says so in
// one line with status 2 instead of aborting. Runs in a child process of its own (Qt's start-up
// cannot be undone in this one).
TEST(DesktopStartDeathTest, AStaleDisplayEndsWithOneLineAndStatusTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto start = [] {
        setenv("DISPLAY", ":4711", 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        char name[] = "acp";
        char* argv[] = {name, nullptr};
        std::exit(runDesktop(1, argv, [](Presenter&) -> Session& { std::abort(); }));
    };
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(2),
                "^acp: cannot open the display :4711; .*acp run --script FILE`\n$");
}

// A result window with a toolbar and a list registered to stretch with the window.
class Sheet : public w_large {
  public:
    explicit Sheet(Session& s) : w_large(s, "w_test_sheet"), dw_1(*this, "dw_1", "d_test_list") {
        width = 2000;
        height = 1080;  // 1000 after the open sequence's correction
        dw_toolbar.geometry = {0, 0, 2000, 100};
        dw_1.geometry = {10, 120, 1980, 860};
        for (int r = 0; r < 3; ++r) dw_1.insertRow(0);
    }
    bool ue_before_open() override {
        inv_resize.of_register(dw_1, 0, 0, 100, 100);
        inv_resize.of_register(dw_toolbar, 0, 0, 100, 0);
        is_menutext[1] = gbk("查询范围");
        return true;
    }
    long ue_cus(int n) override {
        last = n;
        return 1;
    }
    tvk_vo_toolbar dw_toolbar{*this, "dw_toolbar"};
    uo_dw_d dw_1;
    int last = 0;
};

TEST_F(QtTest, QtsOwnDialogsSpeakChinese) {
    ASSERT_TRUE(installQtTranslations());
    QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Open | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(files.labelText(QFileDialog::LookIn), QStringLiteral("查找范围："));
}

// Whatever the environment's locale, the desktop's Qt widgets speak Chinese: the file dialog's
// dates and file types. In a child process of its own (the locale is read as Qt starts).
TEST(DesktopStartDeathTest, QtsOwnWidgetsAreInTheChineseLocaleWhateverTheEnvironments) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto start = [] {
        setenv("LC_ALL", "en_US.UTF-8", 1);
        setenv("LANG", "en_US.UTF-8", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        useChineseLocale();
        static int argc = 1;
        static char name[] = "acp";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        installQtTranslations();
        const QString date = QLocale::system().toString(QDate(2027, 1, 4), QLocale::ShortFormat);
        const QString folder = QAbstractFileIconProvider().type(QFileInfo(QString::fromUtf8(ACP_BINARY_DIR)));
        std::fprintf(stderr, "%s|%s|%s|%s\n", qPrintable(date), qPrintable(folder),
                     qPrintable(QLocale().name()), qgetenv("LC_NUMERIC").constData());
        std::exit(0);
    };
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(0), "2027/1/4\\|文件夹\\|zh_CN\\|en_US.UTF-8\n");
}

TEST_F(QtTest, SheetResizeStretchesRegisteredControlsAndMenuItemsRaiseNumberedCommands) {
    Session session(catalog, presenter);
    presenter.setSession(&session);
    session.registerWindow("w_test_sheet", [](Session& s) { return std::make_unique<Sheet>(s); });
    auto* sheet = dynamic_cast<Sheet*>(session.open("w_test_sheet"));
    ASSERT_TRUE(sheet);
    WindowView* view = presenter.viewOf(*sheet);
    ASSERT_TRUE(view);
    QWidget* grid = view->widgetOf(sheet->dw_1);
    ASSERT_TRUE(grid);
    view->resize(view->sizeHint());
    QCoreApplication::processEvents();
    const QSize before = grid->size();
    view->resize(view->sizeHint() + QSize(280, 140));  // 1000 by 500 host units more
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->dw_1.geometry.width, 1980 + 1000);
    EXPECT_EQ(sheet->dw_1.geometry.height, 860 + 500);
    EXPECT_EQ(grid->size(), before + QSize(280, 140));
    // The toolbar keeps to its strip above the list.
    EXPECT_LT(view->widgetOf(sheet->dw_toolbar)->geometry().bottom(), grid->geometry().top());

    QAction* first = nullptr;
    for (QAction* a : view->commandActions())
        if (a->objectName() == "ue_cus_1") first = a;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), QStringLiteral("&1 查询范围"));
    first->trigger();
    EXPECT_EQ(sheet->last, 1);

    // Lock freezes the columns up to the one the user is in.
    sheet->idw_lock = &sheet->dw_1;
    auto* table = static_cast<GridView*>(grid)->table();
    table->setCurrentIndex(table->model()->index(0, 1));
    EXPECT_EQ(sheet->dw_1.getColumnName(), "name");
    for (QAction* a : view->commandActions())
        if (a->objectName() == QString("command_%1").arg(static_cast<int>(MenuCommand::Lock))) a->trigger();
    EXPECT_EQ(sheet->lockedColumns, 2);
    EXPECT_EQ(static_cast<GridView*>(grid)->lockedColumns(), 2);

    sheet->closeWindow();
    EXPECT_EQ(presenter.viewOf(*sheet), nullptr);
    presenter.setSession(nullptr);
}

}  // namespace
}  // namespace acp::desktop_testing
