// The open sequence, the criteria hand-over, command routing and the hand-offs of a result window.
#include <gtest/gtest.h>

#include "frame_fixture.h"

namespace acp::testing_services {
namespace {

TEST_F(FrameTest, AResultWindowWithoutAnAccountingPeriodClosesWithoutOpeningItsDialog) {
    // The first round has no period at all, the second one whose end is 1900-01-01, which counts
    // as not set.
    for (const char* last : std::initializer_list<const char*>{nullptr, "1900-01-01 00:00:00"}) {
        if (last) period("2024-01-01 00:00:00", last);
        connect();
        EXPECT_EQ(session->open("w_test"), nullptr);
        EXPECT_TRUE(presenter.modalRuns.empty());
        EXPECT_TRUE(presenter.messages.empty());
        EXPECT_TRUE(presenter.sheets.empty());
        // The trace is not cleared between rounds, so the closes add up: one after the first, two
        // after the second.
        EXPECT_EQ(trace.of("close").size(), last ? 2u : 1u);
    }
}

TEST_F(FrameTest, CancelInTheFirstDialogClosesTheResultWindowSilently) {
    period("2024-01-01 00:00:00", "2024-12-31 00:00:00");
    connect();
    // `cb_2` closes without `confirm()`, so the flags are not both 1 and `ue_before_open` gives up
    // before `wf_retrieve`.
    inDialog([](TestDialog& d) { d.cb_2.click(); });
    EXPECT_EQ(session->open("w_test"), nullptr);
    EXPECT_EQ(presenter.modalRuns, (std::vector<std::string>{"w_test_01"}));
    EXPECT_TRUE(retrieveArgs().empty());
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_TRUE(presenter.sheets.empty());
}

TEST_F(FrameTest, OkRetrievesAndCancelOnAReopeningRetrievesAgainWithTheSameCriteria) {
    TestResult* w = openConfirmed("S002");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dw_1.rowCount(), 2);
    std::string shown;
    // Queued only now, because the step inside `openConfirmed` was used up by the first dialog.
    // This one waits for the dialog that `ue_cus(1)` opens.
    inDialog([&](TestDialog& d) {
        shown = d.dm1.text();  // the reopened dialog shows the confirmed criteria
        d.cb_2.click();
    });
    w->ue_cus(1);
    EXPECT_EQ(shown, "S002");
    auto args = retrieveArgs();
    ASSERT_EQ(args.size(), 2u);
    // Equal arguments show that the cancelled dialog left the bounds in `is_1` untouched, though
    // `wf_retrieve` ran a second time.
    EXPECT_EQ(args[0], args[1]);
    EXPECT_EQ(args[0][0], traceText("S002"));
    EXPECT_EQ(args[0][1], traceText(kSupplierTop));
    EXPECT_EQ(w->is_1.kg, 1);
    // `ue_cus` sets `kg` again itself but never `qx`, so this 1 has to survive from the first
    // confirmation.
    EXPECT_EQ(w->is_1.qx, 1);
}

TEST_F(FrameTest, AReopeningConfirmedWithNewCriteriaRetrievesThem) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dw_1.rowCount(), 3);
    inDialog([](TestDialog& d) {
        // The first opening confirmed a blank lower bound, so `dm1` comes back empty before this
        // text is typed. From S003 upward only one supplier is left.
        d.dm1.typeText("S003");
        d.cb_1.click();
    });
    w->ue_cus(1);
    EXPECT_EQ(w->dw_1.rowCount(), 1);
}

// Texts are UTF-8 here and converted to GBK on the way in; an empty `parm` opens the window
// without a text parameter.
struct TitleCase {
    const char* own;
    std::optional<std::string> parm;
    const char* expected;
};

TEST_F(FrameTest, TheTitleTakesTheTextParameterOnlyWhenUntitledAndAlwaysThePrefix) {
    period("2024-01-01 00:00:00", "2024-12-31 00:00:00");
    connect();
    const TitleCase cases[] = {
        {"Untitled", "供应商余额表", "应付查询 供应商余额表"},
        {"Untitled", std::nullopt, "应付查询 "},
        {"供应商总账", "别的标题", "应付查询 供应商总账"},
    };
    for (const auto& c : cases) {
        // Registered anew each round under the same name. The factory holds `c` by reference,
        // which is sound because it is used only by the `open` in the same round.
        session->registerWindow("w_titled", [&c](Session& s) {
            auto w = std::make_unique<w_large>(s, "w_titled");
            w->title = gbk(c.own);
            return w;
        });
        auto parm = c.parm ? std::optional<std::string>(gbk(*c.parm)) : std::nullopt;
        Window* w = session->open("w_titled", parm);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(utf8(w->title), c.expected);
        w->closeWindow();
    }
}

TEST_F(FrameTest, OnlyNonResponseWindowsLoseHeightEightyWhenResizableSixtyWhenNot) {
    struct Case {
        WindowType type;
        bool resizable;
        int height;
        bool resizeEnabled;
    } cases[] = {
        {WindowType::Main, true, 920, true},
        {WindowType::Main, false, 940, false},
        {WindowType::Response, true, 1000, false},
        {WindowType::Response, false, 1000, false},
    };
    for (const auto& c : cases) {
        // The starting values differ from what the cases expect, so a `ue_showthis` that never ran
        // fails on the height.
        int height = 0;
        bool resizeEnabled = true;
        session->registerWindow("w_sized", [&c, &height, &resizeEnabled](Session& s) {
            struct Sized : w_large {
                using w_large::w_large;
                std::function<void(w_large&)> seen;
                // Reads the values during the opening, because a response window is already closed
                // when `open` returns and could not be asked then.
                void ue_showthis() override { seen(*this); }
            };
            auto w = std::make_unique<Sized>(s, "w_sized");
            w->type = c.type;
            w->resizable = c.resizable;
            w->height = 1000;
            w->seen = [&](w_large& self) {
                height = self.height;
                resizeEnabled = self.ib_resize_enable;
            };
            return w;
        });
        // Closes the response windows, which would otherwise have nothing to end their modal run.
        // A main window may leave the step unused, hence the `clear()` below, which keeps it from
        // leaking into the next round.
        presenter.actions.push_back([](Window& w) { w.closeWindow(); });
        Window* w = session->open("w_sized");
        if (w) w->closeWindow();
        presenter.actions.clear();
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(resizeEnabled, c.resizeEnabled);
    }
}

TEST_F(FrameTest, ACommandNumberTheWindowDoesNotKnowDoesNothing) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    // Snapshot taken after the opening, whose own events would otherwise count.
    const auto events = trace.events.size();
    const us_acr402_01 before = w->is_1;
    // The qualified call bypasses the override, which answers 1 for every number; the frame's own
    // version answers 0 for a command it does not handle.
    EXPECT_EQ(w->w_large::ue_cus(1), 0);
    w->ue_cus(7);
    w->ue_cus(0);
    EXPECT_EQ(trace.events.size(), events);
    // The one modal run is the dialog of the opening itself; neither 7 nor 0 opened another.
    EXPECT_EQ(presenter.modalRuns.size(), 1u);
    EXPECT_EQ(w->is_1.dm2, before.dm2);
    EXPECT_FALSE(w->isClosed());
}

TEST_F(FrameTest, EnterInTheLastFieldOfADialogMovesTheFocusToOkWithoutPressingIt) {
    bool openAfterEnter = false;
    bool okHasFocus = false;
    period("2024-01-01 00:00:00", "2024-12-31 00:00:00");
    connect();
    inDialog([&](TestDialog& d) {
        d.dm1.pressKey(kKeyEnter);
        EXPECT_TRUE(d.dm2.hasFocus());
        d.dm2.pressKey(kKeyEnter);
        EXPECT_TRUE(d.rq1.hasFocus());
        d.rq1.pressKey(kKeyEnter);
        // Noted before the Enter on OK, since that press confirms and closes the dialog. The outer
        // flags carry the result past the end of the step.
        okHasFocus = d.cb_1.hasFocus();
        openAfterEnter = !d.isClosed();
        d.cb_1.pressKey(kKeyEnter);  // Enter on OK presses it
    });
    Window* w = session->open("w_test");
    EXPECT_TRUE(okHasFocus);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_NE(w, nullptr);
    // The first entry comes from `setFocus()` in the dialog's `open`, the other three from the
    // Enter chain, with no control visited twice.
    EXPECT_EQ(presenter.focus, (std::vector<std::string>{"w_test_01.dm1", "w_test_01.dm2", "w_test_01.rq1",
                                                         "w_test_01.cb_1"}));
}

TEST_F(FrameTest, EscInADialogCancelsIt) {
    period("2024-01-01 00:00:00", "2024-12-31 00:00:00");
    connect();
    // Esc is pressed in a field, not on the cancel button, yet has the same outcome: no window and
    // no retrieval.
    inDialog([](TestDialog& d) { d.dm1.pressKey(kKeyEsc); });
    EXPECT_EQ(session->open("w_test"), nullptr);
    EXPECT_TRUE(retrieveArgs().empty());
}

TEST_F(FrameTest, TheMenuListsTheNumberedCommandsThenTheHostCommands) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    const Menu& m = w->menu();
    // The name is the `is_menu` that the window set in `ue_before_open`.
    EXPECT_EQ(m.name, "m_sys_20");
    ASSERT_EQ(m.items.size(), 6u);
    // The only numbered command is the one text the window put in `is_menutext[1]`; the five host
    // commands follow in a fixed order.
    EXPECT_EQ(m.items[0].command, MenuCommand::Custom);
    EXPECT_EQ(m.items[0].number, 1);
    EXPECT_EQ(m.items[0].caption, "查询范围"_gbk);
    EXPECT_EQ(m.items[1].command, MenuCommand::Preview);
    EXPECT_EQ(m.items[2].command, MenuCommand::Print);
    EXPECT_EQ(m.items[3].command, MenuCommand::Query);
    EXPECT_EQ(m.items[4].command, MenuCommand::Lock);
    EXPECT_EQ(m.items[5].command, MenuCommand::Close);
}

TEST_F(FrameTest, ADetailWindowIsModalNotResizableAndHasTheCloseMenu) {
    period("2024-01-01 00:00:00", "2024-12-31 00:00:00");
    connect();
    session->registerWindow("w_detail",
                            [](Session& s) { return std::make_unique<DetailWindow>(s, "w_detail"); });
    std::string menu;
    std::size_t items = 0;
    // Menu and flags must be read inside this step: the window is modal, so `open` returns null
    // once it has closed, leaving nothing to inspect.
    inWindow([&](Window& w) {
        auto& d = static_cast<DetailWindow&>(w);
        menu = d.menu().name;
        items = d.menu().items.size();
        EXPECT_FALSE(d.ib_resize_enable);
        d.closeWindow();
    });
    EXPECT_EQ(session->open("w_detail", "D001"), nullptr);
    EXPECT_EQ(menu, "m_sys_10");
    EXPECT_EQ(items, 1u);
}

TEST_F(FrameTest, TheLockCommandFreezesTheColumnsUpToTheCurrentOne) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    w->idw_lock = &w->dw_1;
    // The lock depends on the current column, so row and column are set first. `cgysmc` is the
    // second column and gives 2; going back to `cgysdm` gives 1, so a later lock can also shrink
    // the frozen part.
    w->dw_1.setRow(1);
    ASSERT_TRUE(w->dw_1.setColumn("cgysmc"));
    w->ue_lock();
    EXPECT_EQ(w->lockedColumns, 2);
    ASSERT_TRUE(w->dw_1.setColumn("cgysdm"));
    w->ue_lock();
    EXPECT_EQ(w->lockedColumns, 1);
}

TEST_F(FrameTest, AWindowThatNamesNoLockTargetLocksItsList) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    // `TestResult` never assigns `idw_lock`, so this pointer was filled in by the frame during the
    // opening.
    EXPECT_EQ(w->idw_lock, &w->dw_1);
    ASSERT_TRUE(w->dw_1.setColumn("cgysmc"));
    w->ue_lock();
    EXPECT_EQ(w->lockedColumns, 2);
}

TEST_F(FrameTest, ThePreviewAppliesTheModificationAndTracesTheRecordAndTheHeading) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    us_preview_parameter p;
    p.dw_datawindow_name = &w->dw_1;
    p.s_title = "供应商清单"_gbk;
    // Targets the heading that `supplierList` names `rq1`, whose own text is 月份; the traced header
    // must show the new text instead.
    p.s_modify = "rq1.text = \"2024.01\""_gbk;
    p.s_string = "nop";
    // Queued before `openPreview`, which runs the preview window and needs something to close it.
    inWindow([](Window& pv) { pv.closeWindow(); });
    w->openPreview(p);
    auto previews = trace.of("preview");
    ASSERT_EQ(previews.size(), 1u);
    const auto& e = previews[0];
    EXPECT_EQ(e["i_datawindow_type"], 1);
    EXPECT_EQ(e["dw_datawindow_name"], "dw_1");
    // Neither this name nor the type 1 above is set in `p` by the test.
    EXPECT_EQ(e["s_winname"], traceText("w_test"));
    EXPECT_EQ(e["s_title"], traceText("供应商清单"_gbk));
    EXPECT_EQ(e["s_string"], traceText("nop"));
    EXPECT_EQ(e["pages"], 1);
    EXPECT_EQ(e["header"], nlohmann::json::array({traceText("2024.01")}));
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(FrameTest, APreviewModificationNamingAnUnknownObjectIsAClearMessage) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    us_preview_parameter p;
    p.dw_datawindow_name = &w->dw_1;
    p.s_modify = "nosuch.text = \"x\"";
    inWindow([](Window& pv) { pv.closeWindow(); });
    // The failed modification costs one message but does not stop the preview, which is still
    // traced once below.
    w->openPreview(p);
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].caption, "提示");
    EXPECT_NE(presenter.messages[0].text.find("预览的格式修改有误"), std::string::npos);
    EXPECT_EQ(trace.of("preview").size(), 1u);
}

TEST_F(FrameTest, ThePrintOptionsAnswerPrintOnlyForOk) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    // Each answer is queued just before the question it belongs to. Closing the window without a
    // button counts as a refusal, like Cancel.
    inWindow([](Window& o) { control<CommandButton>(o, "cb_ok").click(); });
    EXPECT_TRUE(w->askPrintOptions(w->dw_1));
    inWindow([](Window& o) { control<CommandButton>(o, "cb_cancel").click(); });
    EXPECT_FALSE(w->askPrintOptions(w->dw_1));
    inWindow([](Window& o) { o.closeWindow(); });
    EXPECT_FALSE(w->askPrintOptions(w->dw_1));
}

TEST_F(FrameTest, TheQueryCommandFiltersAndSortsAndExplainsABadExpression) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    bool stayedOpen = false;
    inWindow([&](Window& q) {
        control<uo_singleedit>(q, "sle_filter").typeText("cgysdm = = 'S002'");
        control<CommandButton>(q, "cb_ok").click();
        // The doubled `=` does not parse, so OK reports it and leaves the window open for
        // correction. The next text must replace the bad one, or the second OK would fail too and
        // add a second message.
        stayedOpen = !q.isClosed();
        control<uo_singleedit>(q, "sle_filter").typeText("cgysdm <> 'S002'");
        control<uo_singleedit>(q, "sle_sort").typeText("cgysdm D");
        control<CommandButton>(q, "cb_ok").click();
    });
    w->wf_query({&w->dw_1}, {""});
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_NE(presenter.messages[0].text.find("筛选条件有误"), std::string::npos);
    // Excluding S002 leaves two of the three rows, and `D` sorts them descending: S003 before
    // S001.
    ASSERT_EQ(w->dw_1.rowCount(), 2);
    EXPECT_EQ(w->dw_1.getItemString(1, "cgysdm"), "S003");
    EXPECT_EQ(w->dw_1.getItemString(2, "cgysdm"), "S001");
}

// Every control of 筛选排序 by keyboard alone: Tab walks the boxes, the column list and the buttons in
// order; each caption's key moves the focus to its box.
TEST_F(FrameTest, TheQueryWindowIsWalkedByTabAndItsCaptionsKeys) {
    TestResult* w = openConfirmed();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> tabbed, keyed;
    inWindow([&](Window& q) {
        control<uo_singleedit>(q, "sle_filter").setFocus();
        // The name is recorded before Tab is pressed, so five rounds cover five controls and where
        // the last Tab leads is not checked. The condition guards against a window with no focused
        // control.
        for (int i = 0; i < 5 && q.focused(); ++i) {
            tabbed.push_back(q.focused()->name());
            q.focused()->pressKey(kKeyTab);
        }
        // Taken in the reverse of the tab order, so plain forward tabbing could not produce the
        // expected names.
        for (char letter : {'L', 'S', 'F'}) {
            q.pressMnemonic(letter);
            keyed.push_back(q.focused() ? q.focused()->name() : "");
        }
        // Ends the modal run; without it `wf_query` would be left with an open window.
        control<CommandButton>(q, "cb_cancel").click();
    });
    w->wf_query({&w->dw_1}, {""});
    EXPECT_EQ(tabbed,
              (std::vector<std::string>{"sle_filter", "sle_sort", "ddlb_column", "cb_ok", "cb_cancel"}));
    EXPECT_EQ(keyed, (std::vector<std::string>{"ddlb_column", "sle_sort", "sle_filter"}));
}

// Uses no fixture because it needs a session that was never connected. The answer is false rather
// than an error, the same answer on which `ue_before_open` gives up.
TEST(AccountingPeriod, IsSetOnlyWhenBothEndsAreSet) {
    Catalog catalog;
    TestPresenter presenter;
    Session session(catalog, presenter);
    EXPECT_FALSE(accountingPeriodIsSet(session, "yyyy/mm/dd"));  // no database: not set up
}

}  // namespace
}  // namespace acp::testing_services
