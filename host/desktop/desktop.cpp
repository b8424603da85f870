#include "host/desktop/desktop.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "host/desktop/criteria_settings.h"
#include "host/desktop/main_window.h"
#include "host/desktop/presenter.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/window_settings.h"
#include "host/runtime/session.h"

namespace acp {

namespace {

constexpr int kNoDisplay = 2;
constexpr const char* kScriptHint = "to drive the windows without a display, use `acp run --script FILE`";

bool hasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// While the application starts, Qt's complaints about the display wait here: a platform that cannot
// start ends the program with one line of ours instead of Qt's abort; otherwise they are passed on.
QtMessageHandler previousHandler = nullptr;
QStringList startupMessages;

void startupHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        startupMessages << message;
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    std::fprintf(stderr, "acp: cannot open the display%s%s; %s\n", display.isEmpty() ? "" : " ",
                 display.constData(), kScriptHint);
    std::fflush(stdout);
    std::_Exit(kNoDisplay);
}

}  // namespace

bool reportMissingDisplay() {
    if (hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY") || hasEnv("QT_QPA_PLATFORM")) return false;
    std::cerr << "acp: no display to open the desktop on (DISPLAY is not set); " << kScriptHint << std::endl;
    return true;
}

int runDesktop(int argc, char** argv, const std::function<Session&(Presenter&)>& setUp,
               const std::function<void(MainWindow&, DesktopPresenter&)>& started) {
    if (reportMissingDisplay()) return kNoDisplay;
    useChineseLocale();
    previousHandler = qInstallMessageHandler(startupHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const QString& m : std::exchange(startupMessages, {})) qWarning("%s", qPrintable(m));
    QApplication::setApplicationName("acp");
    installFonts();
    installQtTranslations();
    installAppIcon();
    DesktopPresenter presenter;
    presenter.keptSize = rememberedWindowSize;
    presenter.keepSize = rememberWindowSize;
    presenter.keptColumnWidth = rememberedColumnWidth;
    presenter.keepColumnWidth = rememberColumnWidth;
    Session& session = setUp(presenter);
    SettingsCriteria criteria;
    session.criteriaMemory = &criteria;
    presenter.setSession(&session);
    const int status = runMainWindow(presenter, [&](MainWindow& main) {
        if (started) started(main, presenter);
    });
    presenter.setSession(nullptr);
    session.criteriaMemory = nullptr;
    return status;
}

}  // namespace acp
