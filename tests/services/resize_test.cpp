// The resize service's arithmetic: percentages of the window's size change, the minimum size.
#include <gtest/gtest.h>

#include "host/services/uo_sys_resize.h"
#include "host/services/w_large.h"
#include "support.h"

namespace acp::testing_services {
namespace {

// Checks how a registered control follows its window's size change, first on a bare window through
// the service alone, then on a large window that owns its own resize service. Each case gives move
// and stretch percentages, a new window size and the geometry expected from 2000 x 1500 with a
// minimum of 1500 x 1000. The service has to know the original size, the minimum and the control
// before a resize is applied.
struct Case {
    int moveX, moveY, scaleW, scaleH;
    int newW, newH;
    Geometry expected;
};

class ResizeTest : public ::testing::TestWithParam<Case> {};

TEST_P(ResizeTest, ControlsMoveAndStretchByTheirShareOfTheChange) {
    Catalog catalog;
    TestPresenter presenter;
    Session session(catalog, presenter);
    Window w(session, "w_resize");
    Label c(w, "dw_1", {});
    c.geometry = {10, 100, 1000, 800};
    uo_sys_resize r;
    r.of_setorigsize(2000, 1500);
    r.of_setminsize(1500, 1000);
    const Case& k = GetParam();
    r.of_register(c, k.moveX, k.moveY, k.scaleW, k.scaleH);
    // For 2400 x 1700 the change is 400 by 200, so a 90 percent height share adds 180 and 800
    // becomes 980. A request of 1000 x 600 counts as 1500 x 1000, a change of -500 each way.
    r.resize(k.newW, k.newH);
    EXPECT_EQ(c.geometry.x, k.expected.x);
    EXPECT_EQ(c.geometry.y, k.expected.y);
    EXPECT_EQ(c.geometry.width, k.expected.width);
    EXPECT_EQ(c.geometry.height, k.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResizeTest,
    ::testing::Values(Case{0, 0, 100, 90, 2000, 1500, {10, 100, 1000, 800}},   // no change
                      Case{0, 0, 100, 90, 2400, 1700, {10, 100, 1400, 980}},   // grows
                      Case{0, 0, 100, 0, 2400, 1700, {10, 100, 1400, 800}},    // toolbar: width only
                      Case{50, 100, 0, 0, 2400, 1700, {210, 300, 1000, 800}},  // moves
                      Case{0, 0, 100, 100, 1800, 1300, {10, 100, 800, 600}},   // shrinks
                      Case{0, 0, 100, 100, 1000, 600, {10, 100, 500, 300}},    // clamped at 1500 x 1000
                      Case{0, 0, 33, 33, 2001, 1501, {10, 100, 1000, 800}},    // rounds to the nearest
                      Case{0, 0, 100, 100, 2003, 1502, {10, 100, 1003, 802}},
                      Case{0, 0, 200, 200, 1500, 1000, {10, 100, 0, 0}}));  // never negative

TEST(Resize, AResizableLargeWindowKeepsItsMinimumSize) {
    Catalog catalog;
    TestPresenter presenter;
    Session session(catalog, presenter);
    session.registerWindow("w_big", [](Session& s) {
        auto w = std::make_unique<w_large>(s, "w_big");
        w->width = 2000;
        w->height = 1580;
        return w;
    });
    auto* w = dynamic_cast<w_large*>(session.open("w_big"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->ib_resize_enable);
    EXPECT_EQ(w->inv_resize.minWidth(), 1500);
    EXPECT_EQ(w->inv_resize.minHeight(), 1000);
    Label grid(*w, "grid", {});
    grid.geometry = {0, 100, 2000, 1300};
    w->inv_resize.of_register(grid, 0, 0, 100, 100);
    // Both sides lie below the minimum, so the window stops at 1500 x 1000 and the grid loses 500
    // each way, not 1100 and 800.
    w->resize(900, 700);
    EXPECT_EQ(w->width, 1500);
    EXPECT_EQ(w->height, 1000);
    EXPECT_EQ(grid.geometry.width, 1500);
    EXPECT_EQ(grid.geometry.height, 800);  // the open sequence took 80 off: base height 1500
}

}  // namespace
}  // namespace acp::testing_services
