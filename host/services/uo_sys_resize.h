#pragma once
// The resize service: registered controls move and stretch by percentages of the window's size
// change; the window is not made smaller than the minimum size.
#include <vector>

#include "host/runtime/control.h"

namespace acp {

class uo_sys_resize {
  public:
    // Remembers the window's current size as the base of later changes.
    void of_setorigsize(int width, int height);
    void of_setminsize(int width, int height);
    int minWidth() const { return minWidth_; }
    int minHeight() const { return minHeight_; }
    void of_register(Control& control, int moveX, int moveY, int scaleWidth, int scaleHeight);
    // Applies a new window size (clamped to the minimum) to every registered control.
    void resize(int newWidth, int newHeight);

  private:
    struct Entry {
        Control* control;
        Geometry base;
        int moveX, moveY, scaleWidth, scaleHeight;
    };
    std::vector<Entry> entries_;
    int baseWidth_ = 0, baseHeight_ = 0, minWidth_ = 0, minHeight_ = 0;
};

}  // namespace acp
