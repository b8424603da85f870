#pragma once
// Text between a box and its control: the user's typing reaches the model as typing would (limits
// and masks apply), and the model's state reaches the widget without undoing unfinished typing.
class QLineEdit;
class QWidget;

namespace acp {

class Control;

// The box's text goes to its control; what the control refuses or cuts is taken back on screen.
void takeTyping(Control& control, QLineEdit& edit);
// The widget shows the control's text, choice or check (not for data views).
void showControl(Control& control, QWidget& widget);
// The next showControl replaces the box's text with the model's rendering even while it has the
// focus (after Enter or leaving the box: grouping, date mask).
void forgetShownText(QWidget& widget);

}  // namespace acp
