// Opening and closing windows: modal runs, what the message object holds afterwards, the trace,
// and windows that are destroyed only once none of their handlers runs.
#include <gtest/gtest.h>

#include "support.h"

namespace acp::testing_services {
namespace {

// Follows windows through a session from opening to destruction, using a window that records what
// it saw in its open event, how often its close event ran and when it was destroyed. The fixture
// registers a sheet, which stays open and is returned, and a modal window, which is driven by
// actions queued in the presenter before it is opened. Results travel through the session's one
// message object, which later openings and closings overwrite, so values are read at the moment
// they matter. The last tests check event order and how texts and values are written to the trace.
struct Probe : Window {
    // The flag behind destroyed is written from the destructor, so it must outlive the window;
    // null means nobody is watching.
    Probe(Session& s, std::string name, WindowType t, bool* destroyed = nullptr)
        : Window(s, std::move(name)), button(*this, "cb_1", "确定"_gbk), destroyed_(destroyed) {
        type = t;
    }
    ~Probe() override {
        if (destroyed_) *destroyed_ = true;
    }
    void open() override {
        // Copied here because the message is shared and holds something else once a window has
        // closed.
        openedWith = session().message.stringParm;
        // The pointer form of any_cast gives null for an empty or differently typed parameter, so
        // openedNumber then stays 0 and nothing is thrown.
        if (auto* n = std::any_cast<int>(&session().message.powerObjectParm)) openedNumber = *n;
        if (closeWhileOpening) closeWindow();
    }
    void close() override { ++closeEvents; }
    CommandButton button;
    std::optional<std::string> openedWith;
    int openedNumber = 0;
    bool closeWhileOpening = false;
    int closeEvents = 0;

  private:
    bool* destroyed_;
};

class SessionTest : public ::testing::Test {
  protected:
    SessionTest() : session(catalog, presenter) {
        session.trace = &trace;
        // The first entry is spelled as std::pair so that the braces after it can take its type.
        // The names are literals, so the pointers captured by the factories stay valid.
        for (auto [name, t] : {std::pair{"w_sheet", WindowType::Main}, {"w_modal", WindowType::Response}})
            session.registerWindow(name,
                                   [name, t](Session& s) { return std::make_unique<Probe>(s, name, t); });
    }
    Catalog catalog;
    TestPresenter presenter;
    RecordingTrace trace;
    // Declared last, so it is destroyed first, while the catalog, presenter and trace it refers to
    // still exist.
    Session session;
};

TEST_F(SessionTest, ASheetStaysOpenAndIsReturnedWithItsTextParameter) {
    auto* w = dynamic_cast<Probe*>(session.open("w_sheet", "标题"_gbk));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->openedWith, "标题"_gbk);
    EXPECT_EQ(session.topmost(), w);
    EXPECT_EQ(presenter.sheets, (std::vector<std::string>{"w_sheet"}));
    w->closeWindow();
    // The closed window can still be read here because no further opening has released it.
    EXPECT_EQ(w->closeEvents, 1);
    EXPECT_EQ(session.topmost(), nullptr);
    ASSERT_EQ(trace.events.size(), 2u);
    EXPECT_EQ(trace.events[0], (nlohmann::json{{"event", "open"}, {"window", "w_sheet"}}));
    EXPECT_EQ(trace.events[1], (nlohmann::json{{"event", "close"}, {"window", "w_sheet"}}));
}

TEST_F(SessionTest, AResponseWindowRunsModallyAndLeavesWhatItHandedBackInTheMessage) {
    // The action must be queued first: opening a modal window returns only after its run has
    // ended.
    presenter.actions.push_back([](Window& w) { w.closeWithReturn(std::string("record")); });
    EXPECT_EQ(session.openWithParm("w_modal", 7), nullptr);
    EXPECT_EQ(presenter.modalRuns, (std::vector<std::string>{"w_modal"}));
    // Checks the held type by pointer first, since the value cast on the next line throws on a
    // mismatch.
    ASSERT_NE(std::any_cast<std::string>(&session.message.powerObjectParm), nullptr);
    EXPECT_EQ(std::any_cast<std::string>(session.message.powerObjectParm), "record");

    presenter.actions.push_back([](Window& w) { w.closeWithText("1"); });
    session.open("w_modal");
    EXPECT_EQ(session.message.stringParm, "1");
    // The record from the previous run must be gone, so a caller can't mistake it for this
    // window's answer.
    EXPECT_FALSE(session.message.powerObjectParm.has_value());

    presenter.actions.push_back([](Window& w) { w.closeWithNumber(1); });
    session.open("w_modal");
    EXPECT_EQ(session.message.doubleParm, 1);
    EXPECT_FALSE(session.message.stringParm.has_value());

    // A plain closing hands nothing back.
    presenter.actions.push_back([](Window& w) { w.closeWindow(); });
    session.open("w_modal");
    EXPECT_EQ(session.message.doubleParm, 0);
    EXPECT_FALSE(session.message.stringParm.has_value());
}

TEST_F(SessionTest, TheOpenedWindowFindsItsObjectParameterInTheMessage) {
    int seen = 0;
    presenter.actions.push_back([&](Window& w) {
        // The cast holds because the fixture's factory builds a Probe for this name. The action is
        // the place to look, as a modal opening returns null.
        seen = static_cast<Probe&>(w).openedNumber;
        w.closeWindow();
    });
    session.openWithParm("w_modal", 42);
    EXPECT_EQ(seen, 42);
}

TEST_F(SessionTest, CloseWithReturnDoesNotRunTheCloseEventButAPlainCloseDoes) {
    // Starts at -1, which no count can equal, so the test fails if the action never runs.
    int events = -1;
    presenter.actions.push_back([&](Window& w) {
        w.closeWithReturn(1);
        events = static_cast<Probe&>(w).closeEvents;
    });
    session.open("w_modal");
    EXPECT_EQ(events, 0);
    presenter.actions.push_back([&](Window& w) {
        w.closeWindow();
        w.closeWindow();  // a second closing does nothing
        events = static_cast<Probe&>(w).closeEvents;
    });
    session.open("w_modal");
    EXPECT_EQ(events, 1);
}

TEST_F(SessionTest, AWindowThatClosesWhileOpeningIsNotReturnedNorShown) {
    session.registerWindow("w_gone", [](Session& s) {
        auto w = std::make_unique<Probe>(s, "w_gone", WindowType::Main);
        w->closeWhileOpening = true;
        return w;
    });
    EXPECT_EQ(session.open("w_gone"), nullptr);
    EXPECT_TRUE(presenter.sheets.empty());
    // The window was never shown, yet its closing is still traced exactly once.
    EXPECT_EQ(trace.of("close").size(), 1u);
}

TEST_F(SessionTest, AnUnknownWindowClassIsAClearErrorAndOpensNothing) {
    // Plants an old answer, so that the 0 expected below proves the failed opening cleared it.
    session.message.doubleParm = 1;
    EXPECT_EQ(session.open("w_nowhere"), nullptr);
    auto errors = trace.of("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0]["message"].get<std::string>().find("w_nowhere"), std::string::npos);
    EXPECT_EQ(session.message.doubleParm, 0);  // no stale answer for the caller
}

TEST_F(SessionTest, AModalWindowThePresenterGivesUpOnIsClosedAsByItsCloseBox) {
    // With no action queued, the presenter's modal run ends at once with the window still open.
    // The session then has to close it, and the presenter is told of that closing.
    EXPECT_EQ(session.open("w_modal"), nullptr);
    EXPECT_TRUE(presenter.hung);
    EXPECT_EQ(presenter.closed, (std::vector<std::string>{"w_modal"}));
    EXPECT_EQ(session.topmost(), nullptr);
}

TEST_F(SessionTest, AWindowClosedByItsOwnHandlerLivesUntilTheHandlerHasReturned) {
    bool destroyed = false;
    // Starts true, so the test also fails if the click never reaches the handler.
    bool destroyedInsideHandler = true;
    session.registerWindow("w_self", [&](Session& s) {
        auto w = std::make_unique<Probe>(s, "w_self", WindowType::Main, &destroyed);
        // The session takes ownership of the window when the factory returns, so the handler keeps
        // a plain pointer.
        Probe* raw = w.get();
        raw->button.on("clicked", [raw, &s, &destroyed, &destroyedInsideHandler](EventArgs&) {
            raw->closeWindow();
            s.open("w_sheet");  // an opening is where closed windows are let go
            destroyedInsideHandler = destroyed;
            // Touches a control of the closed window, which is valid only while the window is kept
            // alive for its running handler.
            raw->button.setText("still here");
        });
        return w;
    });
    Window* w = session.open("w_self");
    ASSERT_NE(w, nullptr);
    static_cast<Probe*>(w)->button.click();
    EXPECT_FALSE(destroyedInsideHandler);
    // No handler of the closed window is running any more, so this opening releases it and sets
    // the flag.
    session.open("w_sheet");
    EXPECT_TRUE(destroyed);
}

TEST_F(SessionTest, ConstructorEventsRunBeforeTheOpenEvent) {
    std::vector<std::string> order;
    struct Ordered : Probe {
        Ordered(Session& s, std::vector<std::string>& o) : Probe(s, "w_ordered", WindowType::Main), order(o) {
            // The handler is attached during construction, so it is in place before the session
            // raises the event.
            button.on("constructor", [this](EventArgs&) { order.push_back("constructor"); });
        }
        void open() override { order.push_back("open"); }
        std::vector<std::string>& order;
    };
    session.registerWindow("w_ordered", [&](Session& s) { return std::make_unique<Ordered>(s, order); });
    session.open("w_ordered");
    EXPECT_EQ(order, (std::vector<std::string>{"constructor", "open"}));
}

TEST_F(SessionTest, MessageBoxesAreTracedWithTheirTexts) {
    session.messageBox(session.gs_tsxx, "此记录没有结算单！"_gbk_text);
    ASSERT_EQ(presenter.messages.size(), 1u);
    // The presenter keeps UTF-8 text, while the trace entry below carries the text together with
    // its GBK bytes in hex.
    EXPECT_EQ(presenter.messages[0].caption, "提示");
    auto m = trace.of("message");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0]["caption"], traceText("提示"_gbk));
    EXPECT_EQ(m[0]["text"]["text"], "此记录没有结算单！");
}

TEST(Trace, ValuesAreEncodedAsTheScriptInterfaceStates) {
    EXPECT_EQ(traceText("应付"_gbk), (nlohmann::json{{"text", "应付"}, {"gbk", "d3a6b8b6"}}));
    // A decimal is traced as a string that keeps its scale: -100 with two places gives "-1.00",
    // and zero with two places gives "0.00". Integers and doubles below stay JSON numbers.
    EXPECT_EQ(traceValue(Value(Decimal(-100, 2))), "-1.00");
    EXPECT_EQ(traceValue(Value(Decimal::fromInt(-1))), "-1");
    EXPECT_EQ(traceValue(Value(Decimal(0, 2))), "0.00");
    EXPECT_EQ(traceValue(Value(12)), 12);
    EXPECT_EQ(traceValue(Value(0.5)), 0.5);
    // A date built without a time is written with midnight spelled out.
    EXPECT_EQ(traceValue(Value(DateTime{2079, 6, 6})), "2079-06-06 00:00:00");
    EXPECT_EQ(traceValue(Value()), nullptr);
    // Only the hex is compared: two bytes repeated twice give eight digits, whatever the text form
    // looks like.
    EXPECT_EQ(traceValue(Value(repeat("\xfe\xa0", 2)))["gbk"], "fea0fea0");
}

}  // namespace
}  // namespace acp::testing_services
