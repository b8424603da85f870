// The inquiry window as the host keeps it open after a script: menu, resize registration and the
// numbers it does not know.
#include <gtest/gtest.h>

#include "app/script_session.h"
#include "host/runtime/text.h"
#include "module/payables_inquiry/w_acp401.h"
#include "tests/module/payables_fixture.h"

namespace acp::testing_payables {
namespace {

class PayablesFrame : public PayablesDb {
  protected:
    void SetUp() override {
        PayablesDb::SetUp();
        add(Document{1, "P001", "2024-03-05", "S001", 100000, 40000, 12});
    }
    // Runs `script` and returns the inquiry window it leaves open (nullptr when there is none).
    w_acp401* openInquiry(const std::string& script) {
        finish();
        session_ = &host_.start(path_, runner_.presenter());
        result_ = runner_.run(script, *session_);
        EXPECT_EQ(result_.exitCode, 0) << result_.message;
        return dynamic_cast<w_acp401*>(session_->topmost());
    }

    ScriptRunner runner_;  // outlives the session built on its presenter
    testing_module::InProcessHost host_;
    Session* session_ = nullptr;
    ScriptResult result_;
};

TEST_F(PayablesFrame, TheInquiryOffersItsFourCommandsOnItsOwnMenu) {
    w_acp401* w = openInquiry("open w_acp401\nclick cb_1\n");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->menu().name, "m_sys_34");
    EXPECT_EQ(w->is_menutext, (std::map<int, std::string>{
                                  {1, "查询范围"_gbk}, {2, "结算"_gbk}, {3, "单据"_gbk}, {4, "凭证"_gbk}}));
    // An untitled window opened without a text keeps only the prefix.
    EXPECT_EQ(w->title, session_->gs_title_ts + " ");
}

TEST_F(PayablesFrame, TheTitleComesFromTheOpeningsText) {
    w_acp401* w = openInquiry("open w_acp401 应付单据查询\nclick cb_1\n");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title, session_->gs_title_ts + " " + "应付单据查询"_gbk);
}

TEST_F(PayablesFrame, TheListStretchesWithTheWindowAndTheToolbarOnlyWidens) {
    w_acp401* w = openInquiry("open w_acp401\nclick cb_1\n");
    ASSERT_NE(w, nullptr);
    const Geometry list = w->dw_1.geometry, toolbar = w->dw_toolbar.geometry;
    w->resize(w->width + 400, w->height + 200);
    EXPECT_EQ(w->dw_1.geometry.x, list.x);
    EXPECT_EQ(w->dw_1.geometry.y, list.y);
    EXPECT_EQ(w->dw_1.geometry.width, list.width + 400);
    EXPECT_EQ(w->dw_1.geometry.height, list.height + 180);
    EXPECT_EQ(w->dw_toolbar.geometry.width, toolbar.width + 400);
    EXPECT_EQ(w->dw_toolbar.geometry.height, toolbar.height);
}

TEST_F(PayablesFrame, ACommandNumberItDoesNotKnowDoesNothing) {
    w_acp401* w = openInquiry("open w_acp401\nclick cb_1\n");
    ASSERT_NE(w, nullptr);
    const std::size_t windows = session_->openWindows().size();
    const long rows = w->dw_1.rowCount();
    for (int n : {0, 5, 9, -1}) w->ue_cus(n);
    EXPECT_EQ(session_->openWindows().size(), windows);
    EXPECT_EQ(session_->topmost(), w);
    EXPECT_EQ(w->dw_1.rowCount(), rows);
}

}  // namespace
}  // namespace acp::testing_payables
