/*
 * Turns the window model's requests into Qt widgets and the user's gestures into model events.
 * Modal windows block in runModal while their dialog runs its own event loop; sheets live on in
 * views_ until their window closes. Gestures arrive through dispatch or openFromMenu, which count
 * their nesting in depth_ and refresh every view afterwards. Between retrievalStarted and
 * retrievalEnded, retrievalProgress either shows the rows on a sheet or drives a progress dialog,
 * and returns false to stop the reading. That dialog is application-modal, so runModal, messageBox
 * and the print calls end it before they open anything.
 */
#include "host/desktop/presenter.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "host/desktop/control_events.h"
#include "host/desktop/export_command.h"
#include "host/desktop/page_paint.h"
#include "host/desktop/preview_dialog.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/reading_guard.h"
#include "host/desktop/task_progress.h"
#include "host/desktop/window_view.h"
#include "host/runtime/controls.h"
#include "host/runtime/dataview/page_model.h"
#include "host/runtime/file_message.h"
#include "host/runtime/session.h"
#include "host/services/host_window_classes.h"
#include "host/services/w_large.h"

namespace acp {

namespace {

// Retrievals shorter than this show no progress dialog.
constexpr qint64 kProgressAfterMs = 333;
// A sheet showing rows while they are read is brought up to date this often, once it has a screen
// of them.
constexpr qint64 kShowRowsEveryMs = 100;
// Until a refresh has shown this many rows, each progress call refreshes the sheet, whatever the
// time since the last.
constexpr long kScreenOfRows = 128;

// The progress dialog's text once rows have come.
QString rowsRead(long rows) {
    // %L1 groups the digits as the default locale does, for example 12,345.
    return QStringLiteral("正在读取数据…  已读取 %L1 行").arg(rows);
}

// A response window as a modal dialog. Enter and Esc belong to the window model, not to QDialog.
class ModalDialog : public QDialog {
  public:
    ModalDialog(Window& window, DesktopPresenter& presenter, QWidget* parent)
        : QDialog(parent), window_(window), presenter_(presenter) {
        // CustomizeWindowHint drops the default title bar buttons, leaving a title and a close
        // box; the maximise button is added below for resizable windows only.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        view = new WindowView(window, presenter, this);
        if (!view->commandActions().empty()) {
            auto* bar = new QMenuBar(this);
            // Keeps the menu inside the dialog on platforms that would move it to the top of the
            // screen.
            bar->setNativeMenuBar(false);
            QMenu* menu = bar->addMenu(QStringLiteral("功能(&F)"));
            for (QAction* a : view->commandActions()) menu->addAction(a);
            layout->setMenuBar(bar);
        }
        layout->addWidget(view, 1);
        setWindowTitle(view->windowTitle());
        connect(view, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
        if (window.resizable || view->hasList()) {
            // A list shows its columns and grows with the dialog; the dialog can be maximised.
            setWindowFlag(Qt::WindowMaximizeButtonHint);
            // The grip also marks the dialog as resizable for the destructor, which remembers a
            // size only when it is on.
            setSizeGripEnabled(true);
            const QSize chosen = presenter.chosenSize(window.className());
            // A remembered 1600 x 1000 in a room of 1280 x 800 opens at 1280 x 800.
            resize((chosen.isValid() ? chosen : sizeHint()).boundedTo(presenter.room()));
        } else {
            view->setFixedSize(view->sizeHint());
            layout->setSizeConstraint(QLayout::SetFixedSize);
        }
    }
    ~ModalDialog() override {
        if (isSizeGripEnabled()) presenter_.rememberSize(window_.className(), size());
    }
    WindowView* view;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Keys the controls did not take: Enter does nothing, Esc answers the cancel button (or closes).
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
        if (event->key() == Qt::Key_Escape) {
            if (!window_.isClosed()) {
                // Read before the event begins, so the key goes to the control that had the focus
                // when it was pressed.
                Control* focused = window_.focused();
                presenter_.dispatch(window_, [this, focused] {
                    if (focused) {
                        focused->pressKey(kKeyEsc);
                        return;
                    }
                    escapeWindow(window_);
                });
            }
            // Not passed on: QDialog would answer Esc with reject(), and the window would be asked
            // to close a second time.
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void reject() override {
        // The close box: the window's own closing runs; the presenter ends the dialog.
        if (!window_.isClosed()) presenter_.dispatch(window_, [this] { window_.closeWindow(); });
        // A window still open after its closing ran keeps its dialog on screen.
        if (window_.isClosed()) QDialog::reject();
    }

  private:
    Window& window_;
    DesktopPresenter& presenter_;
};

}  // namespace

DesktopPresenter::DesktopPresenter() = default;

DesktopPresenter::~DesktopPresenter() {
    // Drops the guard, which was built on one of the views, before the views are detached. The
    // widgets belong to Qt and can outlive the presenter.
    endReading();
    for (auto& v : views_)
        if (v) v->detach();
}

QSize DesktopPresenter::room() const {
    if (mainWidget) return mainWidget->size();
    // Without a main window or a screen, a fixed size keeps the result usable for bounding
    // dialogs.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableSize() : QSize(1280, 800);
}

QSize DesktopPresenter::chosenSize(const std::string& className) const {
    auto it = chosenSizes_.find(className);
    if (it != chosenSizes_.end()) return it->second;
    return keptSize ? keptSize(className) : QSize();
}

void DesktopPresenter::rememberSize(const std::string& className, QSize size) {
    chosenSizes_[className] = size;
    if (keepSize) keepSize(className, size);
}

int DesktopPresenter::chosenWidth(const ColumnPlace& place) const {
    auto it = chosenWidths_.find(place);
    if (it != chosenWidths_.end()) return it->second;
    return keptColumnWidth ? keptColumnWidth(place) : 0;
}

void DesktopPresenter::rememberWidth(const ColumnPlace& place, int width) {
    chosenWidths_[place] = width;
    if (keepColumnWidth) keepColumnWidth(place, width);
}

QWidget* DesktopPresenter::activeWidget() const {
    // A modal dialog comes before the main window, so that a box opened from it is parented to it
    // and stacks above it.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (mainWidget) return mainWidget;
    return QApplication::activeWindow();
}

WindowView* DesktopPresenter::viewOf(const Window& window) const {
    for (const auto& v : views_)
        if (v && v->window() == &window) return v;
    return nullptr;
}

void DesktopPresenter::runModal(Window& window) {
    endProgress();
    if (window.className() == "w_sys_dwpreview") {
        runPreview(window);
        return;
    }
    ModalDialog dialog(window, *this, activeWidget());
    dialog.setObjectName(QString::fromStdString(window.className()));
    // Registered before exec, because gestures made in the dialog refresh through views_ and
    // windowClosed finds the dialog through dialogs_.
    views_.push_back(dialog.view);
    dialogs_[&window] = &dialog;
    // Fires once exec has started its event loop, with the dialog on screen. The dialog is the
    // timer's context, so the captured references are not used after it is destroyed.
    QTimer::singleShot(0, &dialog, [this, &dialog, &window] {
        if (window.isClosed()) return;
        if (Control* f = window.focused()) dialog.view->focusControl(*f);
        if (onModalShown) onModalShown(window, dialog);
    });
    // A window that closed before this point has had its windowClosed call; nothing would be left
    // to end the loop.
    if (!window.isClosed()) dialog.exec();
    dialogs_.erase(&window);
    // Removes this view and also the entries whose widgets Qt has deleted meanwhile.
    std::erase_if(views_, [&](const QPointer<WindowView>& v) { return !v || v == dialog.view; });
    // windowClosed may have detached the view already, so detach has to bear a second call.
    dialog.view->detach();
}

void DesktopPresenter::runPreview(Window& window) {
    auto* preview = dynamic_cast<w_sys_dwpreview*>(&window);
    if (!preview) return;
    PreviewDialog dialog(*preview, *this, activeWidget());
    dialog.setObjectName("w_sys_dwpreview");
    // A preview has no WindowView and is not in views_; refreshAll and windowClosed reach it
    // through this map.
    dialogs_[&window] = &dialog;
    QTimer::singleShot(0, &dialog, [this, &dialog, &window] {
        if (!window.isClosed() && onModalShown) onModalShown(window, dialog);
    });
    if (!window.isClosed()) dialog.exec();
    dialogs_.erase(&window);
    dialog.detach();
}

void DesktopPresenter::showSheet(Window& window) {
    // Shown already while its opening read its rows: it takes the commands the opening gave it.
    if (WindowView* shown = viewOf(window)) {
        shown->refreshCommands();
        shown->refresh();
        if (Control* f = window.focused()) shown->focusControl(*f);
        return;
    }
    auto* view = new WindowView(window, *this);
    view->setObjectName(QString::fromStdString(window.className()));
    views_.push_back(view);
    if (onSheet) {
        onSheet(window, *view);
    } else {
        // As a top-level window the view has no parent to delete it, so it goes when closed, and
        // its QPointer in views_ becomes null.
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->resize(view->sizeHint());
        view->show();
    }
    if (Control* f = window.focused()) view->focusControl(*f);
}

void DesktopPresenter::windowClosed(Window& window) {
    // A window that goes while its rows are read stops the reading.
    if (&window == readingWindow_) {
        // endReading forgets the window but leaves stopAsked_ set, so the next retrievalProgress
        // still returns false.
        stopAsked_ = true;
        endReading();
    }
    if (auto it = dialogs_.find(&window); it != dialogs_.end()) {
        if (auto* preview = qobject_cast<PreviewDialog*>(it->second.data())) preview->detach();
        // Only ends the event loop. runModal or runPreview, still waiting in exec, then removes
        // the map entry and the view, which is why nothing is erased here.
        if (it->second) it->second->done(QDialog::Accepted);
        if (WindowView* v = viewOf(window)) v->detach();
        return;
    }
    if (WindowView* v = viewOf(window)) {
        v->detach();
        // Taken out before the widget closes, so a refresh set off by the closing no longer
        // reaches it.
        std::erase_if(views_, [&](const QPointer<WindowView>& p) { return !p || p == v; });
        if (onSheetClosed) {
            onSheetClosed(*v);
        } else {
            v->close();
        }
    }
}

int DesktopPresenter::messageBox(const GbkText& caption, const GbkText& text) {
    endProgress();
    QMessageBox box(QMessageBox::Information, qtext(caption), qtext(text), QMessageBox::Ok, activeWidget());
    box.setObjectName("messagebox");
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    QTimer::singleShot(0, &box, [this, &box] {
        if (onMessageShown) onMessageShown(box);
    });
    // Guarded, because the window may be deleted while the box runs its event loop.
    QPointer<QWidget> before = QApplication::activeWindow();
    box.exec();
    // The window that asked gets the keyboard back, with its focused box.
    if (before) before->activateWindow();
    // The box has a single button, so there is one answer.
    return 1;
}

void DesktopPresenter::tell(const GbkText& text) {
    if (session_) {
        session_->messageBox(session_->gs_tsxx, text);
        return;
    }
    messageBox("提示"_gbk_text, text);
}

void DesktopPresenter::focusChanged(Window& window, Control& control) {
    if (WindowView* v = viewOf(window)) v->focusControl(control);
}

bool DesktopPresenter::printBatch(const PrintBatch& batch) {
    endProgress();
    QWidget* parent = activeWidget();
    if (!parent) return false;
    exportBatchInteractively(*parent, *this, batch);
    // True says the batch was put before the user, whatever came of it; false means there was no
    // widget to serve as parent.
    return true;
}

bool DesktopPresenter::print(DataView& view, bool) {
    endProgress();
    if (onPrintRequested) return onPrintRequested(view);
    PageSetup setup;
    setup.zoom = view.zoom();
    // The pages are laid out before the dialog opens, as it needs their number for its range.
    const int pages = view.pages(setup).pageCount();
    QPrinter printer(QPrinter::HighResolution);
    // Puts the painter's origin at the corner of the paper instead of the printable area, which is
    // where paintPage expects the page's corner.
    printer.setFullPage(true);
    // The report's title names the document: a PDF's title, the file a print to file suggests.
    const Window* top = session_ ? session_->topmost() : nullptr;
    printer.setDocName(top ? qtext(reportTitle(*top)) : QStringLiteral("应付查询"));
    QPrintDialog dialog(&printer, activeWidget());
    // A view without pages still gives the valid range 1 to 1.
    dialog.setMinMax(1, std::max(1, pages));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    // 1 to 0 means every page, since paintPages takes 0 as the last; a chosen range of 2 to 4
    // replaces both.
    int from = 1, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    Utf8 error;
    bool stopped = false;
    {
        // The enclosing block ends the progress display before a failure message can open.
        TaskProgress progress(activeWidget(), QStringLiteral("打印"), QStringLiteral("正在打印"),
                              QStringLiteral("页"));
        paintPages(
            printer, view, setup, error, from, to,
            [&progress](int page, int count) { return progress.step(page, count); }, &stopped);
    }
    // Cancelled: the pages painted before go to the printer, no more.
    if (stopped) return false;
    if (!error.empty()) {
        tell(printFailedMessage(error));
        return false;
    }
    return true;
}

void DesktopPresenter::dispatch(Window& window, const std::function<void()>& gesture) {
    if (window.isClosed()) return;
    // A gesture can open a dialog whose own gestures are dispatched while it still runs: the depth
    // goes 1, 2 and back to 1. Only the return to 0 ends the progress dialog, so an inner gesture
    // does not take it from the outer one. The refresh runs at each level, to keep the screens
    // behind a dialog current.
    ++depth_;
    {
        Session::EventScope scope(window);
        gesture();
    }
    --depth_;
    if (depth_ == 0) endProgress();
    refreshAll();
}

void DesktopPresenter::openFromMenu(const std::string& className, const std::string& caption) {
    if (!session_) return;
    // No event scope here, as the window to be opened does not exist yet; the depth is counted as
    // in dispatch.
    ++depth_;
    if (caption.empty()) {
        session_->open(className);
    } else {
        session_->open(className, gbk(caption));
    }
    --depth_;
    if (depth_ == 0) endProgress();
    refreshAll();
}

void DesktopPresenter::closeAll() {
    // Set before the windows close and not reset, so a retrieval still running gets false from its
    // next progress call.
    quitting_ = true;
    closeAllWindows();
}

void DesktopPresenter::closeAllWindows() {
    if (!session_) return;
    // Works on a copy, since closing changes the session's list. Closing one window can close
    // others, hence the test before each.
    std::vector<Window*> open = session_->openWindows();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (!(*it)->isClosed()) dispatch(**it, [w = *it] { w->closeWindow(); });
}

void DesktopPresenter::refreshAll() {
    // Iterates over a copy because a refresh may change views_; a view deleted on the way shows as
    // null and is skipped.
    for (const QPointer<WindowView>& v : std::vector(views_))
        if (v) v->refresh();
    for (const auto& [window, dialog] : dialogs_)
        if (auto* preview = qobject_cast<PreviewDialog*>(dialog.data())) preview->refresh();
}

// A long retrieval shows a progress dialog that can cancel it; rows that come in the order they are
// shown are shown on their sheet instead, which offers to cancel.
void DesktopPresenter::retrievalStarted(Window& window, const DataView& view) {
    // Must come first: it files the time of a retrieval not yet noted under the old name, before
    // the name and the clock are replaced.
    noteReadTime();
    reading_ = view.dataObject();
    readingWindow_ = &window;
    readingView_ = &view;
    stopAsked_ = false;
    shownClock_.invalidate();
    shownRows_ = 0;
    retrievalClock_.start();
    // A view that read slowly last time shows its dialog at once: the database may work long
    // before the first row comes.
    if (auto it = readMs_.find(reading_); it != readMs_.end() && it->second > kProgressAfterMs)
        showProgress(0);
}

bool DesktopPresenter::retrievalProgress(long rows) {
    // showRowsRead dereferences readingWindow_, which is set and cleared together with
    // readingView_, so the test of the view has to stand before the call.
    if (readingView_ && readingView_->isReading() && readingView_->rowCount() > 0 && showRowsRead()) {
        // Lets a click on cancel or a closing through before the flags are read for the answer.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !quitting_ && !stopAsked_;
    }
    bool goOn = !quitting_ && !stopAsked_;
    // After 200 ms nothing shows yet; the first call past 333 ms opens the dialog. An invalid
    // clock, as endProgress leaves it, opens none.
    if (!progress_ && retrievalClock_.isValid() && retrievalClock_.elapsed() > kProgressAfterMs)
        showProgress(rows);
    if (progress_) {
        progress_->setLabelText(rowsRead(rows));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Tested again because the events just processed may have closed and cleared the dialog.
        if (progress_ && progress_->wasCanceled()) goOn = false;
    }
    return goOn;
}

bool DesktopPresenter::showRowsRead() {
    Window& window = *readingWindow_;
    if (window.isClosed() || window.type == WindowType::Response) return false;
    WindowView* view = viewOf(window);
    if (!view) {
        // The time to the first rows on screen is what the next retrieval of the view waits for.
        noteReadTime();
        // The sheet takes over from the dialog. noteReadTime has cleared the name, so the later
        // endProgress does not replace the time to the first rows with that of the whole
        // retrieval.
        if (progress_) {
            progress_->close();
            progress_->deleteLater();
            progress_ = nullptr;
        }
        showSheet(window);
        view = viewOf(window);
        if (!view) return false;
    }
    // Made once per retrieval, at the first rows shown. Its callback only sets a flag, so the
    // reading stops at the next progress call, not within the click.
    if (!guard_) guard_ = std::make_unique<ReadingGuard>(*view, [this] { stopReading(); });
    // With 60 rows shown the sheet is refreshed at once; with 128 shown 40 ms ago it waits until
    // 100 ms have passed, so that drawing does not slow the reading.
    if (!shownClock_.isValid() || shownClock_.elapsed() >= kShowRowsEveryMs || shownRows_ < kScreenOfRows) {
        view->refresh();
        shownClock_.start();
        shownRows_ = readingView_->rowCount();
    }
    return true;
}

void DesktopPresenter::retrievalEnded(const DataView& view) {
    // The end of any view but the one last started leaves the current reading alone.
    if (&view != readingView_) return;
    // Its sheet shows the rows whole, with their figures, at once.
    if (guard_ && readingWindow_ && !readingWindow_->isClosed())
        if (WindowView* v = viewOf(*readingWindow_)) v->refresh();
    endReading();
}

void DesktopPresenter::endReading() {
    // The progress dialog and the retrieval clock are left to endProgress, so several retrievals
    // in one gesture can share a dialog. stopAsked_ stays until the next retrieval starts.
    guard_.reset();
    readingWindow_ = nullptr;
    readingView_ = nullptr;
    shownClock_.invalidate();
}

void DesktopPresenter::showProgress(long rows) {
    if (progress_) return;
    // A range of 0 to 0 shows a busy bar, as the number of rows to come is not known.
    progress_ =
        new QProgressDialog(QStringLiteral("正在读取数据…"), QStringLiteral("取消"), 0, 0, activeWidget());
    progress_->setObjectName("read_progress");
    progress_->setWindowTitle(QStringLiteral("读取"));
    progress_->setWindowModality(Qt::ApplicationModal);
    // Qt would otherwise wait before showing the dialog and hide it by itself; here the presenter
    // alone decides both.
    progress_->setMinimumDuration(0);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    if (rows > 0) progress_->setLabelText(rowsRead(rows));
    progress_->show();
    // Painted before the database is asked, which may keep the program busy a while.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DesktopPresenter::noteReadTime() {
    // Counts once per retrieval: clearing the name makes further calls do nothing until
    // retrievalStarted sets it again.
    if (retrievalClock_.isValid() && !reading_.empty()) readMs_[reading_] = retrievalClock_.elapsed();
    reading_.clear();
}

void DesktopPresenter::endProgress() {
    // Needs the clock still valid, so it comes before the invalidation.
    noteReadTime();
    retrievalClock_.invalidate();
    if (progress_) {
        progress_->close();
        progress_->deleteLater();
        // Cleared at once, as deleteLater acts only when the event loop runs again and
        // showProgress must be able to make a new dialog before that.
        progress_ = nullptr;
    }
}

}  // namespace acp
