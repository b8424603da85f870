// The host control contract: limits, masks, empty displays, the order of events, focus.
#include <gtest/gtest.h>

#include "host/runtime/controls.h"
#include "support.h"

namespace acp::testing_services {
namespace {

// A window with the control kinds these tests need, each named like its member, since the log and
// the trace identify controls by that name. The controls take *this while the window is being
// built; the Window base is complete by then, because bases are constructed before members.
struct Dialog : Window {
    explicit Dialog(Session& s)
        : Window(s, "w_test_dialog"),
          code(*this, "code", 13),
          amount(*this, "amount", uo_editmask::Mask::Number, "###,###,###,##0.00", "9999999.99"),
          date(*this, "date", uo_editmask::Mask::Date),
          month(*this, "month", uo_editmask::Mask::Month),
          days(*this, "days", uo_editmask::Mask::Number, "####0"),
          kind(*this, "kind", {"供应商"_gbk, "供应商分类"_gbk}),
          flag(*this, "flag", "已制单"_gbk),
          r1(*this, "r1", "甲"_gbk, true),
          r2(*this, "r2", "乙"_gbk),
          ok(*this, "ok"),
          cancel(*this, "cancel"),
          caption(*this, "caption", "标签"_gbk),
          pic(*this, "pic") {
        type = WindowType::Response;
    }
    // The limit of 13 counts GBK bytes, not characters: six Chinese characters fill 12 of them.
    uo_singleedit code;
    // amount has two limits, 12 integer places from its pattern and a maximum of 9999999.99; days
    // has just the five places of its pattern.
    uo_editmask amount, date, month, days;
    uo_dropdownlistbox kind;
    uo_checkbox flag;
    // r1 starts out selected, so a test can see it lose the selection when r2 is clicked.
    uo_radiobutton r1, r2;
    uo_color_button_ok ok;
    uo_color_button_cancel cancel;
    Label caption;
    Picture pic;
};

// Gives each test a fresh dialog, with a presenter that keeps messages and focus changes, a trace,
// and a log of raised events. The trace is attached in the constructor's body, after the dialog
// has been built, so it receives what happens from then on.
class ControlsTest : public ::testing::Test {
  protected:
    ControlsTest() : session(catalog, presenter), w(session) { session.trace = &trace; }
    // Records the events raised on `c`, in order.
    void record(Control& c, std::initializer_list<const char*> events) {
        // The handler keeps the pointer `e` and a reference to `c`, so event names must be string
        // literals and the control must outlive its handlers. An entry reads name:event:key, as in
        // "code:ue_press:13" for Enter; the key is 0 for a click or a pick.
        for (const char* e : events)
            c.on(e, [this, e, &c](EventArgs& a) {
                log.push_back(c.name() + ":" + e + ":" + std::to_string(a.key));
            });
    }
    // The order of these members matters: the session is built from the catalog and the presenter,
    // and the dialog from the session. Destruction runs the other way, so the trace outlives the
    // session that points to it.
    Catalog catalog;
    TestPresenter presenter;
    RecordingTrace trace;
    Session session;
    Dialog w;
    std::vector<std::string> log;
};

TEST_F(ControlsTest, SingleLineBoxStopsAtItsByteLimitWithoutSplittingACharacter) {
    struct Case {
        std::string typed, kept;
    } cases[] = {
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLM"},
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"A" + "供应商代码单据"_gbk, "A" + "供应商代码单"_gbk},  // 13 bytes: 1 + 6 characters
        {"AB" + "供应商代码单据"_gbk, "AB" + "供应商代码"_gbk},  // the sixth would end at byte 14
        {"供应商代码单据号"_gbk, "供应商代码单"_gbk},            // 12 of 13: the 7th does not fit
    };
    // The cases share one box without clearing it, because typeText replaces what the box holds.
    for (const auto& c : cases) {
        w.code.typeText(c.typed);
        EXPECT_EQ(w.code.text(), c.kept) << utf8(c.typed);
        EXPECT_LE(w.code.text().size(), 13u);
    }
}

TEST_F(ControlsTest, EnterInASingleLineBoxRaisesPressThenTheLookUpAsEnter) {
    record(w.code, {"ue_press", "ue_code_name"});
    // Cleared first, so that "enter" below can only come from the key press. The look-up event is
    // the same for Enter and for a pick; this field tells them apart.
    w.code.uis_event_name = "";
    w.code.pressKey(kKeyEnter);
    EXPECT_EQ(log, (std::vector<std::string>{"code:ue_press:13", "code:ue_code_name:13"}));
    EXPECT_EQ(w.code.uis_event_name, "enter");

    log.clear();
    // A key other than Enter raises ue_press alone.
    w.code.pressKey(65);
    EXPECT_EQ(log, (std::vector<std::string>{"code:ue_press:65"}));

    log.clear();
    w.code.pick();
    EXPECT_EQ(log, (std::vector<std::string>{"code:ue_code_name:0"}));
    EXPECT_EQ(w.code.uis_event_name, "doubleclicked");

    // F2 is the pick gesture of a look-up box only.
    log.clear();
    w.code.pressKey(kKeyF2);
    EXPECT_EQ(log, (std::vector<std::string>{"code:ue_press:113"}));
    // Giving the box a picture makes it a look-up box. The log is not cleared here, so its first
    // entry is still the F2 press from before; the second F2 adds a press and a pick.
    w.code.iop_doublepic = &w.pic;
    w.code.uis_event_name = "";
    w.code.pressKey(kKeyF2);
    EXPECT_EQ(log,
              (std::vector<std::string>{"code:ue_press:113", "code:ue_press:113", "code:ue_code_name:0"}));
    EXPECT_EQ(w.code.uis_event_name, "doubleclicked");
}

TEST_F(ControlsTest, AHandlerThatTakesTheAncestorsPlaceStopsTheHostBehaviour) {
    // Counts the calls of the host's own behaviour in place of running it.
    struct Counting : uo_singleedit {
        using uo_singleedit::uo_singleedit;
        int hostRuns = 0;
        void defaultBehaviour(std::string_view, EventArgs&) override { ++hostRuns; }
    } box(w, "box");
    int handlerRuns = 0;
    box.on("ue_press", [&](EventArgs&) { ++handlerRuns; });
    box.raise("ue_press");
    EXPECT_EQ(box.hostRuns, 1);
    // The last argument, true, makes this handler stand in for the host behaviour. It also
    // displaces the handler registered above: the first raise brings handlerRuns to 1, and the
    // second adds just one more, not two.
    box.on(
        "ue_press", [&](EventArgs&) { ++handlerRuns; }, true);
    box.raise("ue_press");
    EXPECT_EQ(box.hostRuns, 1);
    EXPECT_EQ(handlerRuns, 2);
}

// Spaces, separators and a trailing unit are dropped before the pattern is applied. Surplus
// decimals are cut, not rounded up: 12.345 shows 12.34. An entry without digits leaves the box
// empty instead of showing 0.00.
TEST_F(ControlsTest, NumberBoxKeepsDigitsSignAndPointAndShowsThePattern) {
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"1234.5", "1,234.50"}, {" 1,234.56 元", "1,234.56"},   {"-12", "-12.00"}, {"0", "0.00"},
        {"12.345", "12.34"},    {"9999999.99", "9,999,999.99"}, {"abc", ""},       {"", ""},
    };
    for (const auto& c : cases) {
        w.amount.typeText(gbk(c.typed));
        EXPECT_EQ(utf8(w.amount.text()), c.shown) << c.typed;
    }
}

// Covers the two ways a bad entry arrives. A typed one stays visible and holds the focus; one put
// back through retype() is dropped and the old content stays. Both give the same message. In the
// amount box, 10000000 fits the 12 integer places but exceeds the maximum, while the negative
// number lies below the maximum and is refused for its 13 digits.
TEST_F(ControlsTest, AnEntryTooLargeForANumberBoxIsRefusedAsABadDateIsAndAPutBackOneIsDropped) {
    struct Case {
        uo_editmask* box;
        const char* before;  // what the box holds first, as shown
        const char* typed;
        const char* told;
    } cases[] = {
        {&w.amount, "100.00", "10000000", "“10000000”大于本栏允许的最大值 9,999,999.99，请重新输入。"},
        {&w.amount, "100.00", "-9999999999999",
         "“-9999999999999”超出本栏的位数：整数部分至多 12 位，请重新输入。"},
        {&w.days, "365", "2147483647", "“2147483647”超出本栏的位数：整数部分至多 5 位，请重新输入。"},
        {&w.date, "2026/02/28", "2026/02/30",
         "“2026/02/30”不是有效的日期，请按 年/月/日（yyyy/mm/dd）输入一个存在的日期。"},
        {&w.month, "2026/12", "2026/13",
         "“2026/13”不是有效的年月，请按 年/月（yyyy/mm）输入，月份为 01 至 12。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Typed: shown as typed, and the focus stays with a message until it is corrected.
        presenter.messages.clear();
        c.box->typeText(c.before);
        ASSERT_EQ(c.box->text(), c.before);
        // The box must hold the focus before the bad entry is typed, since the click on OK below
        // is what tries to take it away.
        ASSERT_TRUE(c.box->setFocus());
        c.box->typeText(c.typed);
        EXPECT_FALSE(c.box->accepted());
        EXPECT_EQ(c.box->text(), c.typed);
        // Typing alone reports nothing; the attempt to leave the box brings the one message.
        w.ok.click();
        EXPECT_TRUE(c.box->hasFocus());
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0].text, c.told);
        // Put back from memory: dropped with the same message, the box keeping what it held.
        c.box->typeText(c.before);
        // Emptied again so that the count below covers retype() alone. The valid text typed just
        // before also leaves the box accepted, which lets the next case move the focus to another
        // box.
        presenter.messages.clear();
        EXPECT_FALSE(c.box->retype(c.typed));
        EXPECT_TRUE(c.box->accepted());
        EXPECT_EQ(c.box->text(), c.before);
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0].text, c.told);
    }
    w.amount.typeText("9999999.991");  // the third decimal cannot be typed: 9999999.99 stands
    EXPECT_EQ(w.amount.text(), "9,999,999.99");
    // A valid entry put back is taken and formatted like a typed one.
    EXPECT_TRUE(w.amount.retype("12"));
    EXPECT_EQ(w.amount.text(), "12.00");
}

TEST_F(ControlsTest, DateAndMonthBoxesShowZerosWhenEmptyAndTakeOnlyRealDates) {
    EXPECT_EQ(w.date.text(), "0000/00/00");
    EXPECT_EQ(w.month.text(), "0000/00");
    // A number box has no zero display of its own: empty shows as nothing.
    EXPECT_EQ(uo_editmask::emptyDisplay(uo_editmask::Mask::Number), "");

    struct Case {
        uo_editmask* box;
        const char* typed;
        const char* shown;
        bool accepted;
    } cases[] = {
        {&w.date, "2024/03/05", "2024/03/05", true},
        {&w.date, "20240306", "2024/03/06", true},
        {&w.date, "2024/3/7", "2024/03/07", true},
        {&w.date, "2024/02/30", "2024/02/30", false},  // shown as typed, not the earlier date
        {&w.date, "2024/02/29", "2024/02/29", true},
        {&w.date, "2023/02/29", "2023/02/29", false},
        {&w.date, "0000/00/00", "0000/00/00", true},
        {&w.month, "2024/03", "2024/03", true},
        {&w.month, "202413", "202413", false},
        {&w.month, "2026/13", "2026/13", false},
        {&w.month, "2026/00", "2026/00", false},
        {&w.month, "2026/03xyz", "2026/03xyz", false},
        {&w.month, "202603xyz", "202603xyz", false},
        {&w.month, "2026031", "2026031", false},
        {&w.month, "", "0000/00", true},
    };
    // Accepted entries are brought to the full form, so 20240306 and 2024/3/7 gain slashes and
    // zeros. Refused ones stay exactly as typed, even with trailing letters or one digit too many.
    // All zeros, or nothing at all in the month box, count as empty and are accepted.
    for (const auto& c : cases) {
        c.box->typeText(c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed;
        EXPECT_EQ(c.box->accepted(), c.accepted) << c.typed;
    }
    w.month.typeText("2026/13");
    w.month.setText("2079/06");  // the window's own text replaces a refused entry
    EXPECT_TRUE(w.month.accepted());
    EXPECT_EQ(w.month.text(), "2079/06");
    // A time after the date is dropped, and dashes become slashes.
    w.date.setText("2024-12-31 00:00:00");
    EXPECT_EQ(w.date.text(), "2024/12/31");
}

TEST_F(ControlsTest, ARefusedEntryKeepsTheFocusWithAMessageUntilItIsCorrected) {
    record(w.month, {"ue_key"});
    bool okClicked = false, cancelled = false;
    w.ok.on("clicked", [&](EventArgs&) { okClicked = true; });
    w.cancel.on("clicked", [&](EventArgs&) { cancelled = true; });
    ASSERT_TRUE(w.month.setFocus());
    w.month.typeText("2026/13");
    EXPECT_TRUE(presenter.messages.empty());  // typing itself is not interrupted

    // Four attempts to leave follow: Enter, Tab, focusing another box and clicking OK. Each is
    // refused with a message of its own, hence the count of 4 below.
    w.month.pressKey(kKeyEnter);
    w.month.pressKey(kKeyTab);
    EXPECT_FALSE(w.date.setFocus());
    w.ok.click();
    EXPECT_TRUE(w.month.hasFocus());
    EXPECT_FALSE(okClicked);
    EXPECT_TRUE(log.empty());  // no ue_key: the dialog's Enter chain does not move on
    ASSERT_EQ(presenter.messages.size(), 4u);
    EXPECT_EQ(presenter.messages[0].text,
              "“2026/13”不是有效的年月，请按 年/月（yyyy/mm）输入，月份为 01 至 12。");

    w.cancel.click();  // giving up needs no valid entry
    EXPECT_TRUE(cancelled);

    // Once the entry is valid, Enter raises ue_key again and the focus can move, with no further
    // message.
    w.month.typeText("2026/12");
    w.month.pressKey(kKeyEnter);
    EXPECT_TRUE(w.date.setFocus());
    EXPECT_EQ(log, std::vector<std::string>{"month:ue_key:13"});
    EXPECT_EQ(presenter.messages.size(), 4u);

    // The date box took the focus above, so the same rule now holds OK back for a bad date.
    w.date.typeText("2026/02/30");
    w.ok.click();
    EXPECT_FALSE(okClicked);
    ASSERT_EQ(presenter.messages.size(), 5u);
    EXPECT_EQ(presenter.messages[4].text,
              "“2026/02/30”不是有效的日期，请按 年/月/日（yyyy/mm/dd）输入一个存在的日期。");
}

TEST_F(ControlsTest, MaskedBoxesRaiseKeyAndTheOtherBoxesRaisePress) {
    // Both event names are recorded on each box, so an event of the wrong kind would show up in
    // the log as well.
    record(w.amount, {"ue_key", "ue_press"});
    record(w.kind, {"ue_key", "ue_press"});
    record(w.flag, {"ue_key", "ue_press"});
    record(w.r1, {"ue_key", "ue_press"});
    w.amount.pressKey(kKeyEnter);
    w.kind.pressKey(kKeyEnter);
    w.flag.pressKey(kKeyEnter);
    w.r1.pressKey(kKeyEnter);
    EXPECT_EQ(log, (std::vector<std::string>{"amount:ue_key:13", "kind:ue_press:13", "flag:ue_press:13",
                                             "r1:ue_press:13"}));
}

TEST_F(ControlsTest, ChoosingInADropDownListRaisesModifiedOnlyWhenTheTextChanges) {
    record(w.kind, {"modified"});
    // choose() returns true for any text in the list, even the current one, but raises modified
    // just for the first, real change. A text outside the list returns false and changes nothing.
    EXPECT_TRUE(w.kind.choose("供应商分类"_gbk));
    EXPECT_TRUE(w.kind.choose("供应商分类"_gbk));
    EXPECT_FALSE(w.kind.choose("其他"_gbk));
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(w.kind.text(), "供应商分类"_gbk);
    // Items count from 1, so item 1 is the first entry, 供应商.
    EXPECT_EQ(w.kind.selectItem(1), 1);
    EXPECT_EQ(w.kind.text(), "供应商"_gbk);
    EXPECT_EQ(log.size(), 1u);  // selectItem raises nothing
}

TEST_F(ControlsTest, CheckBoxesToggleAndRadioButtonsSelectOneOfTheWindow) {
    record(w.flag, {"clicked"});
    record(w.r2, {"clicked"});
    w.flag.click();
    EXPECT_TRUE(w.flag.checked);
    w.flag.click();
    EXPECT_FALSE(w.flag.checked);
    // Selecting r2 clears r1, which the dialog starts with selected.
    w.r2.click();
    EXPECT_TRUE(w.r2.checked);
    EXPECT_FALSE(w.r1.checked);
    EXPECT_EQ(log, (std::vector<std::string>{"flag:clicked:0", "flag:clicked:0", "r2:clicked:0"}));
}

TEST_F(ControlsTest, EnterOnAButtonClicksItAndEscInTheWindowClicksTheCancelButton) {
    record(w.ok, {"clicked"});
    record(w.cancel, {"clicked"});
    // Enter arrives as an ordinary click, with key 0 in the log. Esc reaches the cancel button
    // whichever box receives it, here a plain and a masked one.
    w.ok.pressKey(kKeyEnter);
    w.code.pressKey(kKeyEsc);
    w.date.pressKey(kKeyEsc);
    EXPECT_EQ(log, (std::vector<std::string>{"ok:clicked:0", "cancel:clicked:0", "cancel:clicked:0"}));
}

TEST_F(ControlsTest, HiddenDisabledAndStaticControlsDoNotTakeTheFocus) {
    EXPECT_TRUE(w.code.setFocus());
    w.r1.setVisible(false);
    w.ok.setEnabled(false);
    EXPECT_FALSE(w.r1.setFocus());
    EXPECT_FALSE(w.ok.setFocus());
    EXPECT_FALSE(w.caption.setFocus());
    EXPECT_TRUE(w.code.hasFocus());
    // A single entry in both the presenter and the trace shows that the three refused attempts
    // were not reported as focus changes.
    EXPECT_EQ(presenter.focus, (std::vector<std::string>{"w_test_dialog.code"}));
    auto focus = trace.of("focus");
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0],
              (nlohmann::json{{"event", "focus"}, {"window", "w_test_dialog"}, {"control", "code"}}));
}

TEST_F(ControlsTest, DisabledControlsIgnoreTheUsersGestures) {
    record(w.ok, {"clicked"});
    // Disabling stops both the click event and typing; the box stays empty.
    w.ok.setEnabled(false);
    w.ok.click();
    w.code.setEnabled(false);
    w.code.typeText("X");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(w.code.text(), "");
}

// Alt with a control's access key: a caption hands the focus to its box, a check box takes the
// focus and toggles through its events, a button is pressed; a hidden control does not answer.
TEST_F(ControlsTest, AccessKeysReachTheControlTheyBelongTo) {
    // The key belongs to the caption, but the focus goes to the date box it is tied to.
    w.caption.captions(w.date, 'D');
    w.flag.setMnemonic('V');
    w.r2.setMnemonic('Y');
    record(w.flag, {"clicked"});
    record(w.r2, {"clicked"});
    record(w.cancel, {"clicked"});
    ASSERT_TRUE(w.code.setFocus());

    // Case does not matter: the key was set as 'D' and is pressed as 'd'.
    EXPECT_TRUE(w.pressMnemonic('d'));
    EXPECT_TRUE(w.date.hasFocus());
    EXPECT_TRUE(w.pressMnemonic('V'));
    EXPECT_TRUE(w.flag.hasFocus());
    EXPECT_TRUE(w.flag.checked);
    EXPECT_TRUE(w.pressMnemonic('y'));
    EXPECT_TRUE(w.r2.checked);
    EXPECT_FALSE(w.r1.checked);
    EXPECT_TRUE(w.pressMnemonic('C'));  // carried in the cancel button's text
    EXPECT_FALSE(w.pressMnemonic('Q'));
    // With its box hidden, the caption's key no longer answers, although the caption itself is
    // still visible.
    w.date.setVisible(false);
    EXPECT_FALSE(w.pressMnemonic('D'));
    w.flag.setVisible(false);
    EXPECT_FALSE(w.pressMnemonic('V'));
    // Still checked from the first press: the refused one did not toggle it, and the log holds a
    // single click for it.
    EXPECT_TRUE(w.flag.checked);
    EXPECT_EQ(log, (std::vector<std::string>{"flag:clicked:0", "r2:clicked:0", "cancel:clicked:0"}));
}

// A box holding a refused entry keeps the focus from an access key as from a click: the check box
// is not toggled, the OK button not pressed.
TEST_F(ControlsTest, AnAccessKeyDoesNotTakeTheFocusFromARefusedEntry) {
    w.flag.setMnemonic('V');
    bool okClicked = false;
    w.ok.on("clicked", [&](EventArgs&) { okClicked = true; });
    ASSERT_TRUE(w.month.setFocus());
    w.month.typeText("2026/13");
    EXPECT_FALSE(w.pressMnemonic('V'));
    // The return value is left untested here; the focus and okClicked show that the press had no
    // effect.
    w.pressMnemonic('O');
    EXPECT_TRUE(w.month.hasFocus());
    EXPECT_FALSE(w.flag.checked);
    EXPECT_FALSE(okClicked);
}

// In a caption, & marks the letter after it as the access key and && stands for a plain ampersand.
// A key set from code is appended as (&X), and ampersands already in a label's text are then
// doubled: "R&D" with key R becomes "R&&D(&R)". A control without a key reports 0.
TEST(Captions, ShowTheAccessKeyAsTheHostWritesIt) {
    Catalog catalog;
    TestPresenter presenter;
    Session session(catalog, presenter);
    Window w(session, "w_captions");
    uo_checkbox flag(w, "flag", "已制单"_gbk);
    Label plain(w, "plain", "A&B 公司"_gbk);
    Label named(w, "named", "R&D"_gbk);
    uo_singleedit box(w, "box");
    // This button carries its key in its text, so none is set from code.
    CommandButton ok(w, "ok", "确定(&O)"_gbk);
    CommandButton close(w, "close", "关闭"_gbk);
    // The doubled ampersand is text, so this button has no access key.
    CommandButton both(w, "both", "A&&B"_gbk);
    flag.setMnemonic('V');
    named.captions(box, 'R');
    close.setMnemonic('C');
    const struct {
        Control& control;
        std::string caption;
        char mnemonic;
    } cases[] = {
        {flag, "已制单(&V)"_gbk, 'V'},
        // A label without a key shows its text as it is and claims none of its letters.
        {plain, "A&B 公司"_gbk, 0},
        {named, "R&&D(&R)", 'R'},
        {ok, "确定(&O)"_gbk, 'O'},
        {close, "关闭(&C)"_gbk, 'C'},
        {both, "A&&B", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control.caption(), c.caption) << c.control.name();
        EXPECT_EQ(c.control.mnemonic(), c.mnemonic) << c.control.name();
    }
}

}  // namespace
}  // namespace acp::testing_services
