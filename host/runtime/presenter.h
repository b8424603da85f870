#pragma once
// Who runs the interaction: the desktop presenter (Qt) or the script presenter (the script runner).
// The module never knows which.
#include <string>

#include "host/runtime/encoded_text.h"

namespace acp {

class Window;
class Control;
class DataView;
struct PrintBatch;

class Presenter {
  public:
    virtual ~Presenter() = default;
    // A response window: runs the nested interaction and returns once `window` has closed.
    virtual void runModal(Window& window) = 0;
    // A non-modal window (a sheet inside the main window) has opened, or any window has closed.
    virtual void showSheet(Window& window) = 0;
    virtual void windowClosed(Window& window) = 0;
    // A modal message box; returns the button pressed (1 = OK).
    virtual int messageBox(const GbkText& caption, const GbkText& text) = 0;
    virtual void focusChanged(Window& window, Control& control) = 0;
    // Prints a data view (to a printer or PDF on the desktop, recorded by the script presenter).
    virtual bool print(DataView& view, bool showCancelDialog) = 0;
    // Documents printed one after another (print_batch.h): the desktop asks where to and writes
    // them as PDF, telling the user what became of them. False where no batch can be written.
    virtual bool printBatch(const PrintBatch& batch) {
        (void)batch;
        return false;
    }
    // A data-view control's retrieval, as its control reports it: just before the statement runs
    // (`view` of `window`), then every so many rows and while the database works, and at its end;
    // false from retrievalProgress cancels the rest. Rows that come in the order they are shown
    // stand in `view` while it reads (DataView::isReading). The desktop shows them, with progress
    // and a way to cancel.
    virtual void retrievalStarted(Window& window, const DataView& view) {
        (void)window;
        (void)view;
    }
    virtual bool retrievalProgress(long rowsSoFar) {
        (void)rowsSoFar;
        return true;
    }
    virtual void retrievalEnded(const DataView& view) { (void)view; }
};

}  // namespace acp
