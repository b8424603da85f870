#pragma once
// The Qt desktop. Only this folder and app/ include Qt.
#include <functional>
#include <string>

namespace acp {

class Session;
class Presenter;
class DataView;

// Starts the Qt application with the desktop presenter, lets `setUp` build the session on that
// presenter, and shows the main window with its menu of the three inquiries. Returns the exit code;
// without a display, one clear line on stderr and a non-zero status.
// ACP_DESKTOP_TOUR=DIR makes the desktop open each inquiry in turn, confirm its dialog with what it
// shows, save pictures of every window it meets into DIR and quit (tools/screenshots.sh uses it).
int runDesktop(int argc, char** argv, const std::function<Session&(Presenter&)>& setUp);

// The print layout of `view` as a PDF file; false and an error text (UTF-8) on failure.
bool writePdf(DataView& view, const std::string& path, std::string& error);

}  // namespace acp
