// Quitting the desktop in every state it can be in: the model's windows all close (their close
// events run), the screens go, and the presenter and then the session end without touching what is
// gone, as they do in the program (the presenter ends before the session).
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <memory>

#include "host/desktop/main_window.h"
#include "host/runtime/controls.h"
#include "host/services/host_window_classes.h"
#include "host/services/host_windows.h"
#include "host/services/w_large.h"
#include "qt_fixture.h"

namespace acp::desktop_testing {
namespace {

int closes = 0;  // close events run, over every window class below

// A response window: a dialog with OK.
class Modal : public Window {
  public:
    explicit Modal(Session& s) : Window(s, "w_quit_modal") {
        type = WindowType::Response;
        title = gbk("对话");
    }
    void close() override { ++closes; }
    uo_color_button_ok ok{*this, "ok"};
};

// A result window with a list; its numbered commands open a dialog and a message, preview opens the
// host's preview, query its filter-and-sort window.
class Sheet : public w_large {
  public:
    explicit Sheet(Session& s) : w_large(s, "w_quit_sheet"), dw_1(*this, "dw_1", "d_test_list") {
        for (int r = 0; r < 30; ++r) dw_1.insertRow(0);
    }
    bool ue_before_open() override {
        is_menutext[1] = gbk("对话");
        is_menutext[2] = gbk("消息");
        return true;
    }
    long ue_cus(int n) override {
        if (n == 1) session().open("w_quit_modal");
        if (n == 2) session().messageBox("提示"_gbk_text, "一条消息"_gbk_text);
        return 1;
    }
    void ue_preview() override {
        us_preview_parameter record;
        record.dw_datawindow_name = &dw_1;
        record.s_title = gbk("预览");
        session().openWithParm("w_sys_dwpreview", record);
    }
    void close() override { ++closes; }
    uo_dw_d dw_1;
};

enum class State { Nothing, Sheet, TwoSheets, Dialog, Preview, Query, Message };
enum class Way { QuitCommand, CloseBox, ApplicationQuit };

struct Case {
    const char* name;
    State state;
    Way way;
    int closesExpected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class QuitTest : public QtTest, public ::testing::WithParamInterface<Case> {};

void quit(MainWindow& main, Way way) {
    switch (way) {
        case Way::QuitCommand:
            main.menuBar()->findChild<QAction*>("quit")->trigger();
            break;
        case Way::CloseBox:
            main.close();
            break;
        case Way::ApplicationQuit:
            QApplication::quit();
            break;
    }
}

TEST_P(QuitTest, EndsWithEveryWindowClosedAndNothingLeftBehind) {
    const Case c = GetParam();
    closes = 0;
    auto own = std::make_unique<DesktopPresenter>();
    auto session = std::make_unique<Session>(catalog, *own);
    registerHostWindows(*session);
    session->registerWindow("w_quit_sheet", [](Session& s) { return std::make_unique<Sheet>(s); });
    session->registerWindow("w_quit_modal", [](Session& s) { return std::make_unique<Modal>(s); });
    own->setSession(session.get());
    MainWindow* shown = nullptr;
    bool quitAsked = false;
    // A modal window or a message quits the application from inside its own loop.
    own->onModalShown = [&](Window&, QDialog&) {
        quitAsked = true;
        quit(*shown, c.way);
    };
    own->onMessageShown = [&](QMessageBox&) {
        quitAsked = true;
        quit(*shown, c.way);
    };
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(99); });
    watchdog.start(20000);
    const int status = runMainWindow(*own, [&](MainWindow& main) {
        shown = &main;
        QTimer::singleShot(0, &main, [&] {
            if (c.state != State::Nothing) own->openFromMenu("w_quit_sheet", "清单");
            if (c.state == State::TwoSheets) own->openFromMenu("w_quit_sheet", "清单二");
            auto* sheet = dynamic_cast<Sheet*>(session->topmost());
            auto command = [&](auto act) { own->dispatch(*sheet, [&] { act(*sheet); }); };
            switch (c.state) {
                case State::Dialog:
                    command([](Sheet& s) { s.ue_cus(1); });
                    break;
                case State::Preview:
                    command([](Sheet& s) { s.ue_preview(); });
                    break;
                case State::Query:
                    command([](Sheet& s) { s.ue_query(); });
                    break;
                case State::Message:
                    command([](Sheet& s) { s.ue_cus(2); });
                    break;
                default:
                    break;
            }
            if (!quitAsked) quit(main, c.way);
        });
    });
    EXPECT_NE(status, 99) << "the application did not end";
    EXPECT_TRUE(session->openWindows().empty());
    EXPECT_EQ(closes, c.closesExpected);
    // As in the program: the presenter goes first, then the session with its windows.
    own.reset();
    session.reset();
}

INSTANTIATE_TEST_SUITE_P(
    EveryState, QuitTest,
    ::testing::Values(Case{"NothingOpenByTheQuitCommand", State::Nothing, Way::QuitCommand, 0},
                      Case{"ASheetByTheQuitCommand", State::Sheet, Way::QuitCommand, 1},
                      Case{"ASheetByTheCloseBox", State::Sheet, Way::CloseBox, 1},
                      Case{"ASheetWhenTheApplicationIsToldToQuit", State::Sheet, Way::ApplicationQuit, 1},
                      Case{"TwoSheetsByTheCloseBox", State::TwoSheets, Way::CloseBox, 2},
                      Case{"ADialogByTheQuitCommand", State::Dialog, Way::QuitCommand, 2},
                      Case{"ADialogWhenTheApplicationIsToldToQuit", State::Dialog, Way::ApplicationQuit, 2},
                      Case{"ThePreviewByTheCloseBox", State::Preview, Way::CloseBox, 1},
                      Case{"TheFilterWindowByTheQuitCommand", State::Query, Way::QuitCommand, 1},
                      Case{"AMessageByTheCloseBox", State::Message, Way::CloseBox, 1}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace acp::desktop_testing
