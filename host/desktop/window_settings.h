#pragma once
// The sizes the user gave the windows and the widths he gave their lists' columns, kept per window
// class in the user's settings (~/.config/acp/acp.conf), so the next session opens them as they
// were left.
#include <QSize>
#include <compare>
#include <string>

namespace acp {

// A column of a window's list, by names, so a width kept outlives a change of the list's layout.
struct ColumnPlace {
    std::string window;  // class name
    std::string list;    // the data-view control
    std::string column;
    auto operator<=>(const ColumnPlace&) const = default;
};

// The size kept for windows of `className` (invalid when none).
QSize rememberedWindowSize(const std::string& className);
void rememberWindowSize(const std::string& className, QSize size);
// The width kept for the column (0 when none).
int rememberedColumnWidth(const ColumnPlace& place);
void rememberColumnWidth(const ColumnPlace& place, int width);

}  // namespace acp
