// Every dialog by the keyboard alone: Tab runs through the tab orders the window gave, and the
// access keys (Alt+letter, underlined in the captions) reach the rest: a caption's key its box, a
// check box's key ticks it, a button's key presses it. The walk sends key events only.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "app/host_setup.h"
#include "host/db/sqlite.h"
#include "host/desktop/window_view.h"
#include "host/runtime/controls.h"
#include "host/services/host_window_classes.h"
#include "host/services/records.h"
#include "qt_fixture.h"

namespace acp::desktop_testing {
namespace {

// A control the user must be able to reach: shown, enabled and taking the focus. A toolbar's
// commands are its window's menu's (功能, Alt+F).
bool mustReach(const Control& c) {
    switch (c.kind()) {
        case ControlKind::Label:
        case ControlKind::GroupBox:
        case ControlKind::Line:
        case ControlKind::Picture:
        case ControlKind::Toolbar:
            return false;
        default:
            return c.visible() && c.enabled();
    }
}

// The access key a widget shows underlined: the letter after a single '&' of its text.
QChar shownKey(const QWidget& w) {
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(&w)) text = b->text();
    if (auto* l = qobject_cast<const QLabel*>(&w); l && l->buddy()) text = l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(&w)) text = g->title();
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return text[i + 1].toUpper();
        ++i;
    }
    return {};
}

QWidget* keyTarget(QDialog& d) {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : &d;
}

void pressAlt(QDialog& d, QChar key) {
    QTest::keyClick(keyTarget(d), static_cast<Qt::Key>(key.unicode()), Qt::AltModifier);
}

// What a walk found in one dialog.
struct Walk {
    std::vector<const Control*> tabs;  // focused after each Tab, from the opening focus
    std::set<const Control*> reached;
    std::map<QChar, std::vector<std::string>> keys;  // shown access keys and whose they are
    bool closedByKey = false;
};

class KeyboardWalk : public QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests";
        std::filesystem::create_directories(dir);
        // A file per test: ctest runs the tests of this fixture at once.
        path_ = (dir / (std::string("keyboard_walk_") +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite"))
                    .string();
        GbkText error;
        {
            auto writer = SqliteWriter::create(path_, error);
            ASSERT_TRUE(writer) << utf8(error);
            ASSERT_TRUE(writer->exec("INSERT INTO sysc12 (cgysdm, cgysmc, cgyslx) VALUES ('S001', :n, '01')",
                                     {{"n", gbk("华北钢材公司")}}));
        }
        ASSERT_EQ(host_.prepare(path_), "");
        session = &host_.start(presenter);
        presenter.setSession(session);
        presenter.onMessageShown = [this](QMessageBox& box) {
            messages << box.text();
            box.accept();
        };
    }
    void TearDown() override {
        presenter.onModalShown = nullptr;
        presenter.onMessageShown = nullptr;
        presenter.setSession(nullptr);
        std::filesystem::remove(path_);
    }

    // Walks a dialog on screen by keys: Tab until the focus comes round, then every access key it
    // shows; buttons last, the default one (else the cancel one) to close it.
    Walk walk(Window& w, QDialog& d) {
        Walk found;
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* view = d.findChild<WindowView*>();
        if (!view) return found;
        // The control that has the keyboard: the screen's focus, which is the model's once the model
        // has one (Qt may give a window's only list its first focus before the window chose any).
        auto keyboardAt = [&]() -> const Control* {
            QWidget* focus = QApplication::focusWidget();
            const Control* shown = focus ? view->controlOf(focus) : nullptr;
            if (shown && w.focused()) {
                EXPECT_EQ(shown, w.focused())
                    << w.className() << ": the screen shows the focus on " << shown->name()
                    << ", the model has it on " << w.focused()->name();
            }
            return shown;
        };
        if (const Control* first = keyboardAt()) found.tabs.push_back(first);
        // Tab until a control comes round again (a press may land on a widget of no control, such as
        // a toolbar's button, first).
        for (int i = 0; i < 64 && !w.isClosed(); ++i) {
            QTest::keyClick(keyTarget(d), Qt::Key_Tab);
            const Control* now = keyboardAt();
            if (!now) continue;
            if (std::find(found.tabs.begin(), found.tabs.end(), now) != found.tabs.end()) break;
            found.tabs.push_back(now);
        }
        found.reached.insert(found.tabs.begin(), found.tabs.end());

        std::vector<std::pair<QChar, Control*>> buttons;
        for (Control* c : w.controls()) {
            QWidget* widget = view->widgetOf(*c);
            if (!widget || !widget->isVisibleTo(&d)) continue;
            const QChar key = shownKey(*widget);
            if (key.isNull()) continue;
            found.keys[key].push_back(c->name());
            if (c->kind() == ControlKind::Button) {
                buttons.emplace_back(key, c);
                continue;
            }
            auto* box = dynamic_cast<uo_checkbox*>(c);
            const bool before = box && box->checked;
            pressAlt(d, key);
            auto* label = dynamic_cast<Label*>(c);
            const Control* target = label ? label->buddy : c;
            EXPECT_EQ(w.focused(), target) << w.className() << " Alt+" << key.toLatin1();
            if (target && w.focused() == target) {
                found.reached.insert(target);
                EXPECT_EQ(QApplication::focusWidget(), view->widgetOf(*target))
                    << w.className() << "." << target->name();
            }
            if (box) {
                EXPECT_NE(box->checked, before) << w.className() << "." << c->name() << " not ticked";
            }
        }
        // The buttons: each shows a key of its own (checked by the caller). The dialog closes by the
        // default one's key, or, when it refuses what it holds, the cancel one's; without buttons by Esc.
        for (auto [key, button] : buttons) found.reached.insert(button);
        for (bool isDefault : {true, false})
            for (auto [key, button] : buttons) {
                auto* b = static_cast<const CommandButton*>(button);
                if (w.isClosed() || (isDefault ? !b->isDefault : !b->isCancel)) continue;
                // A message the dialog showed has taken the keyboard for a moment.
                d.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
                pressAlt(d, key);
            }
        if (buttons.empty() && !w.isClosed()) QTest::keyClick(keyTarget(d), Qt::Key_Escape);
        found.closedByKey = w.isClosed();
        return found;
    }

    Session* session = nullptr;
    QStringList messages;

  private:
    Host host_;
    std::string path_;
};

TEST_F(KeyboardWalk, ThePayablesDialogKeepsItsTabOrderAndTicksVoucherMadeByItsKey) {
    std::vector<std::string> tabs;
    QString shownCaption;
    presenter.onModalShown = [&](Window& w, QDialog& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        ASSERT_TRUE(w.focused());
        tabs.push_back(w.focused()->name());
        for (int i = 0; i < 11; ++i) {
            QTest::keyClick(keyTarget(d), Qt::Key_Tab);
            tabs.push_back(w.focused()->name());
        }
        auto* voucher = d.findChild<QAbstractButton*>("yzd");
        ASSERT_TRUE(voucher);
        shownCaption = voucher->text();
        // The preparer by its caption's key, typed there; the voucher option ticked; OK by its key.
        pressAlt(d, 'P');
        ASSERT_EQ(w.focused()->name(), "zdr");
        QTest::keyClicks(keyTarget(d), " E01 ");
        pressAlt(d, 'V');
        EXPECT_TRUE(static_cast<uo_checkbox*>(w.control("yzd"))->checked);
        EXPECT_TRUE(voucher->isChecked());
        // 上次条件 by its key: none kept yet, and it says so.
        pressAlt(d, 'L');
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], QStringLiteral("没有上次确认的查询条件。"));
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        pressAlt(d, 'O');
        EXPECT_TRUE(w.isClosed());
        if (!w.isClosed()) w.closeWindow();
    };
    session->openWithParm("w_acp401_01", us_acr401_01{});
    EXPECT_EQ(tabs,
              (std::vector<std::string>{"zdr", "khdm1", "khdm2", "djbhbegin", "djbhend", "djjebegin",
                                        "djjeend", "djrqbegin", "djyebegin", "djrqend", "djyeend", "zdr"}));
    EXPECT_EQ(shownCaption, QStringLiteral("已制单(&V)"));
    const auto* confirmed = std::any_cast<us_acr401_01>(&session->message.powerObjectParm);
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->yzd, 1);
    EXPECT_EQ(confirmed->kg, 1);
    EXPECT_EQ(confirmed->zdr, std::optional<std::string>("E01"));
}

// Every response window of the registry, by keys alone: each opened without a parameter, or with
// the one it needs to show.
TEST_F(KeyboardWalk, EveryDialogIsReachedByTabAndItsAccessKeys) {
    CodeListRequest suppliers;
    suppliers.table = "sysc12";
    suppliers.columns = {"cgysdm", "cgysmc"};
    suppliers.headings = {gbk("供应商代码"), gbk("供应商名称")};
    suppliers.key = "cgysdm";
    us_gld_read vouchers;
    vouchers.npzid = 1;
    vouchers.id = {2};
    const std::map<std::string, std::any> parameters = {{"w_sys_codelist", suppliers},
                                                        {"w_acr_poppz", vouchers}};
    std::vector<std::string> walked;
    for (const std::string& name : session->windowClasses()) {
        presenter.onModalShown = [&](Window& w, QDialog& d) {
            // A result window's own criteria dialog is walked under its own name.
            if (w.className() != name || !d.findChild<WindowView*>()) {
                w.closeWindow();
                return;
            }
            SCOPED_TRACE(name);
            walked.push_back(name);
            const Walk found = walk(w, d);
            for (const auto& [key, owners] : found.keys)
                EXPECT_EQ(owners.size(), 1u) << name << ": Alt+" << key.toLatin1() << " is shown on "
                                             << ::testing::PrintToString(owners);
            for (Control* c : w.controls())
                if (mustReach(*c)) {
                    EXPECT_TRUE(found.reached.count(c)) << name << "." << c->name() << " cannot be reached";
                }
            // Tab keeps to the tab orders: rising, coming round at most once, to the lowest.
            std::vector<int> orders;
            for (const Control* c : found.tabs)
                if (c->tabOrder > 0) orders.push_back(c->tabOrder);
            int descents = 0;
            for (std::size_t i = 1; i < orders.size(); ++i) {
                if (orders[i] > orders[i - 1]) continue;
                ++descents;
                EXPECT_EQ(orders[i], *std::min_element(orders.begin(), orders.end())) << name;
            }
            EXPECT_LE(descents, 1) << name;
            EXPECT_TRUE(found.closedByKey) << name << " not closed by its button's key";
            if (!w.isClosed()) w.closeWindow();
        };
        auto parameter = parameters.find(name);
        Window* sheet = parameter == parameters.end() ? session->open(name)
                                                      : session->openWithParm(name, parameter->second);
        if (sheet) sheet->closeWindow();
    }
    presenter.onModalShown = nullptr;
    for (const char* dialog :
         {"w_acp401_01", "w_acp402_01", "w_acp403_01", "w_acp404_01", "w_acp405_01", "w_acp406_01",
          "w_acp407_01", "w_sys_codelist", "w_acr_poppz", "w_sys_print_option"})
        EXPECT_NE(std::find(walked.begin(), walked.end(), dialog), walked.end()) << dialog << " not walked";
}

}  // namespace
}  // namespace acp::desktop_testing
