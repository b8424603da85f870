#pragma once
// The desktop presenter: response windows run as modal Qt dialogs, result windows become sheets of
// the main window, message boxes and printing are Qt's. Every gesture of the user runs as an event of
// its window, after which every screen is brought in line with the window model.
#include <QElapsedTimer>
#include <QPointer>
#include <QSize>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "host/desktop/window_settings.h"
#include "host/runtime/presenter.h"

class QDialog;
class QMessageBox;
class QProgressDialog;
class QWidget;

namespace acp {

class ReadingGuard;
class Session;
class WindowView;
class DataViewControl;

class DesktopPresenter : public Presenter {
  public:
    DesktopPresenter();
    ~DesktopPresenter() override;

    void setSession(Session* session) { session_ = session; }
    Session* session() const { return session_; }

    void runModal(Window& window) override;
    void showSheet(Window& window) override;
    void windowClosed(Window& window) override;
    int messageBox(const GbkText& caption, const GbkText& text) override;
    // What the desktop's own commands (export, print, opening a database) tell the user: the
    // runtime's message box, through the session (its caption, its trace) when there is one.
    void tell(const GbkText& text);
    void focusChanged(Window& window, Control& control) override;
    bool print(DataView& view, bool showCancelDialog) override;
    bool printBatch(const PrintBatch& batch) override;
    void retrievalStarted(Window& window, const DataView& view) override;
    bool retrievalProgress(long rowsSoFar) override;
    void retrievalEnded(const DataView& view) override;
    // The user cancels the retrieval whose rows a sheet shows while they are read.
    void stopReading() { stopAsked_ = true; }

    // Runs a gesture of the user as an event of `window`, then refreshes every screen.
    void dispatch(Window& window, const std::function<void()>& gesture);
    // Opens a window by class name as the host menu does, the menu's caption (UTF-8) as the opening's
    // text parameter (the title of an untitled window).
    void openFromMenu(const std::string& className, const std::string& caption = {});
    void refreshAll();
    // Quitting: every open window of the model closes, the newest first (its dialog ends, its sheet
    // goes), and a retrieval still reading is cancelled. Safe to call more than once.
    void closeAll();
    bool quitting() const { return quitting_; }
    // Every open window of the model closes, newest first, the application going on (a new
    // database is opened).
    void closeAllWindows();

    // Sheets go to the main window; without one they show as top-level windows.
    std::function<void(Window&, WindowView&)> onSheet;
    std::function<void(WindowView&)> onSheetClosed;
    // Called once a modal window's dialog is on screen (automation and tests).
    std::function<void(Window&, QDialog&)> onModalShown;
    std::function<void(QMessageBox&)> onMessageShown;
    // Takes the place of the print dialog (automation): prints `view` some other way.
    std::function<bool(DataView&)> onPrintRequested;
    // Where dialogs and message boxes are parented.
    QWidget* mainWidget = nullptr;

    WindowView* viewOf(const Window& window) const;
    QWidget* activeWidget() const;
    // The room a window may take on opening: the main window's, else the screen's.
    QSize room() const;
    // The size the user last gave a window of this class (invalid when none): in this session, else
    // as `keptSize` has it from an earlier one.
    QSize chosenSize(const std::string& className) const;
    void rememberSize(const std::string& className, QSize size);
    // Where sizes are kept between sessions (the desktop: the user's settings); unset, only in this one.
    std::function<QSize(const std::string& className)> keptSize;
    std::function<void(const std::string& className, QSize size)> keepSize;
    // The same for the widths the user gives the columns of a window's lists (0: none chosen).
    int chosenWidth(const ColumnPlace& place) const;
    void rememberWidth(const ColumnPlace& place, int width);
    std::function<int(const ColumnPlace& place)> keptColumnWidth;
    std::function<void(const ColumnPlace& place, int width)> keepColumnWidth;

  private:
    void runPreview(Window& window);
    void endProgress();
    void showProgress(long rows);
    // The rows read so far on the reading window's sheet, shown at its opening if need be; false
    // when they cannot be shown there (a dialog's list shows when the dialog opens).
    bool showRowsRead();
    void endReading();
    // How long the retrieval that ran took, for its view's next one.
    void noteReadTime();

    Session* session_ = nullptr;
    // Qt owns the widgets (a sheet's, a dialog's): the presenter only follows them.
    std::vector<QPointer<WindowView>> views_;
    std::map<const Window*, QPointer<QDialog>> dialogs_;
    std::map<std::string, QSize> chosenSizes_;
    std::map<ColumnPlace, int> chosenWidths_;
    QElapsedTimer retrievalClock_;
    std::string reading_;                   // the view being retrieved
    std::map<std::string, qint64> readMs_;  // how long each view's last retrieval took
    QPointer<QProgressDialog> progress_;
    // The retrieval under way: its window and view, whether the user asked to stop it, and since
    // when and how many rows its sheet shows.
    Window* readingWindow_ = nullptr;
    const DataView* readingView_ = nullptr;
    bool stopAsked_ = false;
    QElapsedTimer shownClock_;
    long shownRows_ = 0;
    std::unique_ptr<ReadingGuard> guard_;
    int depth_ = 0;
    bool quitting_ = false;
};

}  // namespace acp
