#pragma once
// The Qt desktop. Only this folder and app/ include Qt.
#include <functional>
#include <string>

#include "host/desktop/page_paint.h"
#include "host/runtime/file_message.h"

namespace acp {

class Session;
class Presenter;
class DataView;
class DesktopPresenter;
class MainWindow;

// Without a display named (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM): one line on stderr that
// says so and how to go on, and true. Checked before anything is opened or written for the desktop.
bool reportMissingDisplay();

// Starts the Qt application with the desktop presenter, lets `setUp` build the session on that
// presenter, and shows the main window with its menu of the inquiries; `started` (if any) runs once
// it shows. Returns the exit code; without a display, or with one that cannot be opened, one clear
// line on stderr and status 2.
int runDesktop(int argc, char** argv, const std::function<Session&(Presenter&)>& setUp,
               const std::function<void(MainWindow&, DesktopPresenter&)>& started = {});

// The print layout of `view` as a PDF file titled `title` (UTF-8, the report's title); false and an
// error text on failure. `progress` hears of every page (page, pages) and may stop the writing by
// answering false (`stopped` set).
bool writePdf(DataView& view, const std::string& path, Utf8& error, const PageProgress& progress = {},
              bool* stopped = nullptr, const std::string& title = {});

// The export of the print layout: writePdf so that the file appears complete or not at all (stopped
// by `progress`: Cancelled, nothing written).
FileOutcome exportPdf(DataView& view, const std::string& path, const PageProgress& progress = {},
                      const std::string& title = {});

}  // namespace acp
