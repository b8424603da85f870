#pragma once
// The Qt widget for each kind of control. The user's gestures on a widget reach its control as the
// window's events, through the window view that holds it.
class QWidget;

namespace acp {

class Control;
class WindowView;

// A new widget on `view` for `control`; nullptr for controls drawn elsewhere (the pick indicator).
QWidget* makeControlWidget(Control& control, WindowView& view);

}  // namespace acp
