#pragma once
// The two ways a window's controls are placed on screen: where the window's geometry puts them
// (host units scaled to pixels), or as a form of caption and box rows when the window gives none.
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace acp {

class Control;
class Window;
struct Geometry;

// A control and the widget that shows it.
struct ControlWidget {
    Control* control;
    QWidget* widget;
};

// Screen pixels per host unit.
inline constexpr double kScaleX = 0.28;
inline constexpr double kScaleY = 0.28;
QRect scaled(const Geometry& g);
// Host units of a size in pixels.
QSize toUnits(QSize pixels);

// A window whose definition gives no size gets the size its laid-out controls need, so resizing it
// on screen grows its controls from there (the resize service measures from the window's size).
void giveSizeIfNone(Window& window);

// True when the window places its controls itself: some have a position and most have a size.
bool placesItsControls(const std::vector<ControlWidget>& items);

struct GeometryLayout {
    QSize natural;   // pixels that show every control
    QSize overflow;  // host units the controls reach beyond the window's own size
};
GeometryLayout layoutByGeometry(const std::vector<ControlWidget>& items, const Window& window);

// Lays the controls out on `host` as rows of a caption and its boxes, lists below and buttons at
// the bottom right; returns the size the form wants.
QSize layoutAsForm(QWidget& host, const std::vector<ControlWidget>& items, const Window& window);

}  // namespace acp
