/*
 * Moves and stretches registered controls in proportion to a window's size change. Each entry
 * keeps the control's geometry at the base size, and resize() works from that base every time, so
 * rounding errors do not add up over many resizes.
 */
#include "host/services/uo_sys_resize.h"

#include <algorithm>
#include <cmath>

namespace acp {

namespace {

// `percent` of a size change, rounded to the nearest unit.
int share(int change, int percent) {
    // Halves round away from zero: 50 percent of 3 is 2, of -3 is -2.
    return static_cast<int>(std::lround(change * percent / 100.0));
}

}  // namespace

void uo_sys_resize::of_setorigsize(int width, int height) {
    baseWidth_ = width;
    baseHeight_ = height;
    // Controls registered earlier take their present geometry as base, to match the new base size.
    for (Entry& e : entries_) e.base = e.control->geometry;
}

void uo_sys_resize::of_setminsize(int width, int height) {
    minWidth_ = width;
    minHeight_ = height;
}

void uo_sys_resize::of_register(Control& control, int moveX, int moveY, int scaleWidth, int scaleHeight) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.control == &control; });
    Entry entry{&control, control.geometry, moveX, moveY, scaleWidth, scaleHeight};
    // Registering a control again replaces its entry, base included.
    if (it != entries_.end()) {
        *it = entry;
    } else {
        entries_.push_back(entry);
    }
}

void uo_sys_resize::resize(int newWidth, int newHeight) {
    // Below the minimum size the controls stay as they are at the minimum.
    const int dw = std::max(newWidth, minWidth_) - baseWidth_;
    const int dh = std::max(newHeight, minHeight_) - baseHeight_;
    for (Entry& e : entries_) {
        Geometry& g = e.control->geometry;
        g.x = e.base.x + share(dw, e.moveX);
        g.y = e.base.y + share(dh, e.moveY);
        g.width = std::max(0, e.base.width + share(dw, e.scaleWidth));
        g.height = std::max(0, e.base.height + share(dh, e.scaleHeight));
    }
}

}  // namespace acp
