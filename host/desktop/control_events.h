#pragma once
// Keys, double-clicks and focus moves on the widgets of a window view, as the host controls take
// them: Enter, Esc, Tab, F2 and Space become the control's key strokes, the user's own focus moves
// the model's focus, leaving a box hands its text to the control.
#include <QObject>

class QKeyEvent;

namespace acp {

class Control;
class Window;
class WindowView;

// Esc in a response window that its control left open: its cancel button answers, or, without one,
// the window closes as by its close box.
void escapeWindow(Window& window);

class ControlEvents : public QObject {
  public:
    explicit ControlEvents(WindowView& view);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool keyPress(Control& control, QWidget& widget, const QKeyEvent& key);
    WindowView& view_;
};

}  // namespace acp
