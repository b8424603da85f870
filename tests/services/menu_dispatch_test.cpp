// The one dispatch of menu commands that the desktop's menu and the script's menu lines share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/services/w_large.h"
#include "support.h"

namespace acp::testing_services {
namespace {

// Records which of its handlers a command reached.
struct Recording : w_large {
    using w_large::w_large;
    std::vector<std::string> seen;
    long ue_cus(int n) override {
        seen.push_back("cus " + std::to_string(n));
        return 0;
    }
    void ue_preview() override { seen.push_back("preview"); }
    void ue_print() override { seen.push_back("print"); }
    void ue_query() override { seen.push_back("query"); }
    void ue_lock() override { seen.push_back("lock"); }
};

TEST(MenuDispatch, EachCommandReachesItsOwnHandlerAndCloseClosesTheWindow) {
    Catalog catalog;
    TestPresenter presenter;
    Session session(catalog, presenter);
    Recording w(session, "w_menu");
    w.runCommand(MenuCommand::Custom, 3);
    w.runCommand(MenuCommand::Preview);
    w.runCommand(MenuCommand::Print);
    w.runCommand(MenuCommand::Query);
    w.runCommand(MenuCommand::Lock);
    EXPECT_EQ(w.seen, (std::vector<std::string>{"cus 3", "preview", "print", "query", "lock"}));
    EXPECT_FALSE(w.isClosed());
    w.runCommand(MenuCommand::Close);
    EXPECT_TRUE(w.isClosed());
}

TEST(MenuDispatch, AWindowOffersTheCommandsOfItsMenuOnly) {
    Catalog catalog;
    TestPresenter presenter;
    Session session(catalog, presenter);
    Recording sheet(session, "w_sheet");
    sheet.is_menutext = {{1, "重新查询"}, {2, "明细"}};
    // Before its menu is built a window takes the fixed commands and the numbers it names.
    EXPECT_TRUE(sheet.offersCommand(MenuCommand::Preview));
    EXPECT_TRUE(sheet.offersCommand(MenuCommand::Custom, 2));
    EXPECT_FALSE(sheet.offersCommand(MenuCommand::Custom, 3));
    sheet.wf_menu_init();
    EXPECT_TRUE(sheet.offersCommand(MenuCommand::Custom, 1));
    EXPECT_FALSE(sheet.offersCommand(MenuCommand::Custom, 3));
    EXPECT_TRUE(sheet.offersCommand(MenuCommand::Lock));

    Recording dialog(session, "w_detail");
    dialog.type = WindowType::Response;  // the response menu has no print commands
    dialog.wf_menu_init();
    EXPECT_FALSE(dialog.offersCommand(MenuCommand::Preview));
    EXPECT_FALSE(dialog.offersCommand(MenuCommand::Query));
    EXPECT_TRUE(dialog.offersCommand(MenuCommand::Close));
}

}  // namespace
}  // namespace acp::testing_services
