#pragma once
// What the desktop asks of a control before it builds, lays out or feeds its widget.
#include "host/runtime/control.h"
#include "host/runtime/controls.h"

namespace acp {

// An empty label between two boxes is a range's dash (or, when flat, a rule).
inline bool isDash(const Control& c) {
    return c.kind() == ControlKind::Label && c.text().empty();
}

inline bool isLookup(const Control& c) {
    auto* box = dynamic_cast<const uo_singleedit*>(&c);
    return box && box->isLookup();
}

inline bool takesTyping(ControlKind k) {
    return k == ControlKind::SingleEdit || k == ControlKind::EditMask;
}

// A data view laid out one row high is a criteria strip, not a list.
inline bool isStrip(const Control& c) {
    return c.kind() == ControlKind::DataView && c.geometry.height > 0 && c.geometry.height < 200;
}

}  // namespace acp
