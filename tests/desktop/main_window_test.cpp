// The main window as a clerk works in it: the 窗口 menu lists the open windows and brings one
// forward, the common commands have their keys in the window that has the focus, and every window
// shows the program's icon.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "host/desktop/database_settings.h"
#include "host/desktop/grid.h"
#include "host/desktop/main_window.h"
#include "host/desktop/window_view.h"
#include "host/runtime/controls.h"
#include "host/runtime/version.h"
#include "host/services/w_large.h"
#include "qt_fixture.h"

namespace acp::desktop_testing {
namespace {

// A result window that notes the commands it receives.
class Noting : public w_large {
  public:
    explicit Noting(Session& s) : w_large(s, "w_noting"), dw_1(*this, "dw_1", "d_test_list") {
        for (int r = 0; r < 3; ++r) dw_1.insertRow(0);
    }
    bool ue_before_open() override {
        is_menutext[1] = gbk("查询范围");
        return true;
    }
    long ue_cus(int n) override {
        commands.push_back("cus" + std::to_string(n));
        return 1;
    }
    void ue_print() override { commands.push_back("print"); }
    void ue_query() override { commands.push_back("query"); }
    uo_dw_d dw_1;
    std::vector<std::string> commands;
};

class MainWindowTest : public QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        installAppIcon();
        session = std::make_unique<Session>(catalog, presenter);
        session->registerWindow("w_noting", [](Session& s) { return std::make_unique<Noting>(s); });
        presenter.setSession(session.get());
        main = std::make_unique<MainWindow>(presenter);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override {
        presenter.closeAll();
        main.reset();
        presenter.setSession(nullptr);
    }
    Noting* open(const char* caption) {
        presenter.openFromMenu("w_noting", caption);
        return dynamic_cast<Noting*>(session->topmost());
    }
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> main;
};

TEST_F(MainWindowTest, TheWindowsMenuListsTheOpenWindowsAndBringsOneForward) {
    open("应付单据查询");
    open("供应商总账");
    auto* menu = main->menuBar()->findChild<QMenu*>("menu_windows");
    ASSERT_TRUE(menu);
    emit menu->aboutToShow();
    QStringList listed;
    QAction* first = nullptr;
    for (QAction* a : menu->actions())
        if (a->isCheckable()) {
            listed << a->text() + (a->isChecked() ? "*" : "");
            if (!first) first = a;
        }
    EXPECT_EQ(listed, QStringList({QStringLiteral("&1 应付查询 应付单据查询"),
                                   QStringLiteral("&2 应付查询 供应商总账*")}));
    ASSERT_TRUE(first);
    first->trigger();
    EXPECT_EQ(main->area()->activeSubWindow()->windowTitle(), QStringLiteral("应付查询 应付单据查询"));
}

TEST_F(MainWindowTest, CommonCommandsHaveTheirKeysInTheWindowWithTheFocus) {
    Noting* back = open("一");
    Noting* front = open("二");
    ASSERT_TRUE(back && front);
    GridView* grid = presenter.viewOf(*front)->gridOf(front->dw_1);
    ASSERT_TRUE(grid);
    QTableView* table = grid->table();
    main->activateWindow();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_F5);
    QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(table, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(front->commands, (std::vector<std::string>{"cus1", "query", "print"}));
    EXPECT_TRUE(back->commands.empty());
}

TEST_F(MainWindowTest, ResultWindowsShowTheProgramsIcon) {
    open("一");
    QMdiSubWindow* sheet = main->area()->activeSubWindow();
    ASSERT_TRUE(sheet);
    const QIcon icon = sheet->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
}

TEST_F(MainWindowTest, TheAboutBoxShowsTheVersion) {
    QString shown;
    ModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
        shown = box.windowTitle() + "|" + box.text();
        box.accept();
    });
    main->menuBar()->findChild<QAction*>("about")->trigger();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("关于应付查询|"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromStdString(std::string(versionNumber())))) << shown.toStdString();
}

TEST(DatabaseSettings, AURLWithAPasswordIsNeverKept) {
    const struct {
        const char* url;
        bool password;
    } cases[] = {{"/data/acp.sqlite", false},
                 {"sqlite:/data/a:b.sqlite", false},
                 {"tds://clerk@db.example:1433/ledger", false},
                 {"tds://clerk:secret@db.example:1433/ledger", true},
                 {"tds://clerk:@db.example/ledger", true}};
    for (const auto& c : cases) EXPECT_EQ(carriesPassword(c.url), c.password) << c.url;
}

TEST_F(MainWindowTest, OpenDatabaseOpensTheChosenOneAndRemembersItButNeverAPassword) {
    const auto folder = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests" / "settings";
    std::filesystem::remove_all(folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(folder.string()));
    std::vector<std::string> opened;
    main->onOpenDatabase = [&](const std::string& url) -> Utf8 {
        opened.push_back(url);
        return Utf8(url.ends_with("missing.sqlite") ? "cannot open missing.sqlite" : "");
    };
    auto answer = [&](const QString& url) {
        QTimer::singleShot(0, main.get(), [url] {
            auto* dialog = QApplication::activeModalWidget()->findChild<QLineEdit*>("database");
            ASSERT_TRUE(dialog);
            dialog->setText(url);
            qobject_cast<QDialog*>(QApplication::activeModalWidget())->accept();
        });
    };
    // Messages (a refused URL, a database that cannot open) are answered as they come.
    QStringList warnings;
    QTimer warningsWatch;
    QObject::connect(&warningsWatch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            warnings << box->text();
            box->accept();
        }
    });
    warningsWatch.start(5);
    QAction* command = main->menuBar()->findChild<QAction*>("open_database");
    ASSERT_TRUE(command);
    answer("/data/other.sqlite");
    command->trigger();
    EXPECT_EQ(rememberedDatabase(), "/data/other.sqlite");
    EXPECT_EQ(main->statusBar()->currentMessage(), QStringLiteral("已打开数据库 /data/other.sqlite"));
    answer("tds://clerk:secret@db.example/ledger");
    command->trigger();
    answer("/data/missing.sqlite");
    command->trigger();
    warningsWatch.stop();
    EXPECT_EQ(opened, (std::vector<std::string>{"/data/other.sqlite", "/data/missing.sqlite"}));
    EXPECT_EQ(rememberedDatabase(), "/data/other.sqlite");
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].contains("ACP_DB_PASSWORD"));
    EXPECT_FALSE(warnings[0].contains("secret"));
    EXPECT_EQ(warnings[1],
              QStringLiteral("无法打开数据库 /data/missing.sqlite。请检查地址是否正确、数据库是否可用；"
                             "仍然失败时请联系系统管理员。\n数据库信息：cannot open missing.sqlite"));
    rememberDatabase("tds://clerk:secret@db.example/ledger");
    EXPECT_EQ(rememberedDatabase(), "/data/other.sqlite");
}

// 打开数据库 with windows open asks first: cancelled, the windows stay and nothing opens.
TEST_F(MainWindowTest, OpenDatabaseAsksBeforeItClosesTheOpenWindows) {
    const auto folder = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests" / "settings_ask";
    std::filesystem::remove_all(folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(folder.string()));
    std::vector<std::string> opened;
    main->onOpenDatabase = [&](const std::string& url) -> Utf8 {
        opened.push_back(url);
        return Utf8("");
    };
    ASSERT_TRUE(open("一"));
    QAction* command = main->menuBar()->findChild<QAction*>("open_database");
    ASSERT_TRUE(command);
    for (const bool agree : {false, true}) {
        QString asked;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* line = modal ? modal->findChild<QLineEdit*>("database") : nullptr) {
                line->setText("/data/next.sqlite");
                qobject_cast<QDialog*>(modal)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                asked = box->text();
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == (agree ? QMessageBox::AcceptRole : QMessageBox::RejectRole))
                        b->click();
            }
        });
        watch.start(5);
        command->trigger();
        watch.stop();
        EXPECT_TRUE(asked.contains(QStringLiteral("关闭所有已打开的窗口"))) << asked.toStdString();
        EXPECT_EQ(opened.size(), agree ? 1u : 0u);
    }
    EXPECT_EQ(opened, std::vector<std::string>{"/data/next.sqlite"});
}

TEST_F(MainWindowTest, ANewSessionTakesTheOldOnesPlaceAsAnotherDatabaseOpens) {
    Noting* old = open("一");
    ASSERT_TRUE(old);
    // What the program does when another database opens: the old windows close, a new session
    // takes over, the old one goes.
    auto next = std::make_unique<Session>(catalog, presenter);
    next->registerWindow("w_noting", [](Session& s) { return std::make_unique<Noting>(s); });
    presenter.closeAllWindows();
    EXPECT_TRUE(main->area()->subWindowList().isEmpty() ||
                !main->area()->subWindowList().front()->isVisible());
    presenter.setSession(next.get());
    session = std::move(next);
    QCoreApplication::processEvents();
    EXPECT_FALSE(presenter.quitting());
    Noting* fresh = open("二");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(&fresh->session(), session.get());
    EXPECT_TRUE(presenter.viewOf(*fresh));
}

}  // namespace
}  // namespace acp::desktop_testing
