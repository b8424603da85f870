// Response windows on screen: real key strokes run the window's Enter chain, masked boxes show
// their empty masks, a pick list choice fills its look-up box, the model's hidden and disabled
// controls follow on screen, long retrievals show a progress dialog that can cancel.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <filesystem>

#include "host/db/sqlite.h"
#include "host/desktop/grid.h"
#include "host/desktop/preview_dialog.h"
#include "host/desktop/window_view.h"
#include "host/runtime/controls.h"
#include "host/services/functions.h"
#include "host/services/host_window_classes.h"
#include "host/services/host_windows.h"
#include "qt_fixture.h"

namespace acp::desktop_testing {
namespace {

// A small dialog: a look-up box, a plain box, a date and a month box, a check box and OK/Cancel.
// Enter moves on box by box and from the last to OK; OK hides the plain box and disables the date.
class TestDialog : public Window {
  public:
    // The body runs once the members below are constructed, so the handlers can refer to every
    // control. Three keyed links plus the supplier's own handler make up the Enter path: supplier,
    // note, from, month, ok.
    explicit TestDialog(Session& s) : Window(s, "w_test_dialog") {
        type = WindowType::Response;
        resizable = false;
        title = gbk("测试");
        supplier.iop_doublepic = &pick;
        pick.setVisible(false);
        // Each link reacts to Enter alone; other keys pass through it without moving the focus.
        // The handler keeps a reference to the target control, which holds because both controls
        // are members of the same window. The event name is a parameter because the note box
        // raises "ue_press" where the masked boxes raise "ue_key".
        auto chain = [](Control& source, const char* event, Control& to) {
            source.on(event, [&to](EventArgs& a) {
                if (a.key == kKeyEnter) to.setFocus();
            });
        };
        // The supplier box is not in the chain, because its Enter must first look up the code. A
        // failed look-up puts the focus back and returns, so an unknown code such as S999 never
        // reaches the note box. After a successful one the focus moves on only if the event came
        // from Enter; a choice from the pick list leaves it in the box.
        supplier.on("ue_code_name", [this](EventArgs&) {
            if (!f_code_name(session(), "sysc12", "cgysdm,cgysmc", gbk("供应商代码,供应商名称"), "cgysdm", "",
                             "所输【 供应商代码 】不存在"_gbk_text, "", supplier)) {
                supplier.setFocus();
                return;
            }
            if (supplier.uis_event_name == "enter") note.setFocus();
        });
        chain(note, "ue_press", from);
        chain(from, "ue_key", month);
        chain(month, "ue_key", ok);
        // Only the model is changed here; no widget is touched. The tests then look at the Qt
        // widgets to see that they followed. The month box is left alone so that it can serve as
        // the control that must stay enabled.
        ok.on("clicked", [this](EventArgs&) {
            ++confirmed;
            note.setVisible(false);
            from.setEnabled(false);
        });
        cancel.on("clicked", [this](EventArgs&) { closeWindow(); });
    }
    // The name given to each control is also what the tests pass to findChild to reach its widget,
    // so renaming one here makes that look-up return null.
    Picture pick{*this, "p_doublepic"};
    Label st_1{*this, "st_1", gbk("供应商")};
    uo_singleedit supplier{*this, "supplier", 14};
    Label st_2{*this, "st_2", gbk("说明")};
    // The limit of 4 counts GBK bytes, not characters: four Latin letters or two Chinese
    // characters.
    uo_singleedit note{*this, "note", 4};
    Label st_3{*this, "st_3", gbk("日期")};
    uo_editmask from{*this, "from", uo_editmask::Mask::Date};
    Label st_4{*this, "st_4", gbk("年月")};
    uo_editmask month{*this, "month", uo_editmask::Mask::Month};
    uo_checkbox flag{*this, "flag", gbk("已制单")};
    // The last two arguments are the display pattern and the largest amount accepted. 12345678 is
    // refused against 9999999.99, while 1234567.5 is accepted and shown as 1,234,567.50.
    uo_editmask amount{*this, "amount", uo_editmask::Mask::Number, "###,###,###,##0.00", "9999999.99"};
    uo_color_button_ok ok{*this, "ok"};
    uo_color_button_cancel cancel{*this, "cancel"};
    int confirmed = 0;
};

class DialogTest : public QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests";
        std::filesystem::create_directories(dir);
        // The database is named after the running test, so tests run side by side in separate
        // processes don't write to the same file.
        path_ =
            (dir / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".sqlite"))
                .string();
        GbkText error;
        {
            // The writer lives only in this inner block, so it is destroyed before the same file
            // is opened read-only below. The names are converted to GBK on the way in, as the
            // host's text is GBK; the tests compare against UTF-16 on the Qt side. The pick list
            // tests count on exactly these two rows, S001 before S002.
            auto writer = SqliteWriter::create(path_, error);
            ASSERT_TRUE(writer) << utf8(error);
            for (auto [code, name] : {std::pair{"S001", "华北钢材公司"}, {"S002", "江南纸业"}})
                ASSERT_TRUE(writer->exec("INSERT INTO sysc12 (cgysdm, cgysmc, cgyslx) VALUES (:c, :n, '01')",
                                         {{"c", code}, {"n", gbk(name)}}));
        }
        db_ = openSqliteReadOnly(path_, error);
        ASSERT_TRUE(db_) << utf8(error);
        session = std::make_unique<Session>(catalog, presenter);
        // The session borrows this pointer and db_ keeps the ownership, so the connection has to
        // outlive the session.
        session->sqlca = db_.get();
        registerHostWindows(*session);
        session->registerWindow("w_test_dialog", [](Session& s) { return std::make_unique<TestDialog>(s); });
        presenter.setSession(session.get());
        // The action is taken out and next_ cleared before it runs. That lets an action call
        // onShown itself for a dialog it is about to open, as the pick list tests do from inside
        // the test dialog; clearing afterwards would wipe out the action just set. A modal window
        // that shows with no action waiting is left as it is.
        presenter.onModalShown = [this](Window& w, QDialog& d) {
            auto f = std::move(next_);
            next_ = nullptr;
            if (f) f(w, d);
        };
        // A message box would wait for a person: the tests note it and go on.
        presenter.onMessageShown = [this](QMessageBox& box) {
            messages << box.text();
            box.accept();
        };
    }
    void TearDown() override {
        // The order matters: the presenter lets go of the session before it is destroyed, the
        // session goes before the connection it borrows, and the file is removed once nothing has
        // it open. Leaving this to the members' destructors would reverse the middle step, since
        // db_ is declared after session and would be destroyed first.
        presenter.onModalShown = nullptr;
        presenter.setSession(nullptr);
        session.reset();
        db_.reset();
        std::filesystem::remove(path_);
    }
    // Opens the test dialog modally; `act` runs once it is on screen, then the dialog is cancelled
    // if still open.
    void runDialog(std::function<void(TestDialog&, QDialog&)> act) {
        // The action is queued before the open call because opening a response window returns only
        // once it is closed; whatever a test wants to do in the dialog must already be waiting. An
        // ASSERT that fails in the action leaves only that lambda, so the test body still runs on
        // after the dialog.
        onShown([this, act](Window& w, QDialog& d) {
            auto* t = dynamic_cast<TestDialog*>(&w);
            ASSERT_TRUE(t);
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            act(*t, d);
            // Esc goes to a box rather than to the dialog, the way a user's key would arrive, and
            // ends in the cancel button's handler. The check comes first because an action may
            // have closed the window already.
            if (!t->isClosed()) QTest::keyClick(d.findChild<QLineEdit*>("supplier"), Qt::Key_Escape);
        });
        session->open("w_test_dialog");
    }
    // What to do with the next modal window that shows (once).
    void onShown(std::function<void(Window&, QDialog&)> f) { next_ = std::move(f); }
    static QWidget* focusWidget() { return QApplication::focusWidget(); }

    std::unique_ptr<Session> session;
    QStringList messages;

  private:
    std::string path_;
    std::unique_ptr<Transaction> db_;
    std::function<void(Window&, QDialog&)> next_;
};

TEST_F(DialogTest, EnterKeysRunTheChainToOkWithoutPressingIt) {
    // The expectations sit in a callback, so without this flag the test would pass even if the
    // dialog never showed.
    bool ran = false;
    runDialog([&](TestDialog& w, QDialog& d) {
        ran = true;
        auto* supplier = d.findChild<QLineEdit*>("supplier");
        auto* note = d.findChild<QLineEdit*>("note");
        auto* from = d.findChild<QLineEdit*>("from");
        auto* month = d.findChild<QLineEdit*>("month");
        ASSERT_TRUE(supplier && note && from && month);
        w.supplier.setFocus();
        QTest::keyClicks(supplier, "S002");
        QTest::keyClick(supplier, Qt::Key_Return);
        // The focus is checked twice, in the window's model and in Qt, because either could move
        // without the other.
        EXPECT_EQ(w.supplier.text(), "S002");
        EXPECT_TRUE(w.note.hasFocus());
        EXPECT_EQ(focusWidget(), note);
        // The box keeps its byte limit: two Chinese characters fill 4 bytes.
        for (QChar ch : QStringLiteral("钢材公司"))
            QTest::sendKeyEvent(QTest::Click, note, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        // Four characters were typed, 8 bytes in GBK; the first two use up the 4 allowed and the
        // other two are dropped, in the model and on screen alike.
        EXPECT_EQ(w.note.text(), gbk("钢材"));
        EXPECT_EQ(note->text(), QStringLiteral("钢材"));
        // Key_Enter is the keypad's key and Key_Return the main one; using both in this test shows
        // that the chain takes either.
        QTest::keyClick(note, Qt::Key_Enter);
        EXPECT_EQ(d.focusWidget(), from);
        QTest::keyClicks(from, "20240315");
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(w.from.text(), "2024/03/15");
        EXPECT_EQ(focusWidget(), month);
        // Nothing was typed in the month box, so this also shows that an empty mask is let
        // through: the focus goes on to OK and no message appears.
        QTest::keyClick(month, Qt::Key_Return);
        EXPECT_TRUE(w.ok.hasFocus());
        EXPECT_EQ(focusWidget(), d.findChild<QPushButton*>("ok"));
        EXPECT_EQ(w.confirmed, 0);
        // Enter on OK presses it; the window's handler hides and disables, and the screen follows.
        QTest::keyClick(d.findChild<QPushButton*>("ok"), Qt::Key_Return);
        EXPECT_EQ(w.confirmed, 1);
        EXPECT_FALSE(note->isVisible());
        EXPECT_FALSE(from->isEnabled());
        EXPECT_TRUE(month->isEnabled());
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DialogTest, MaskedBoxesShowTheirEmptyMasksAndRefuseDatesThatDoNotExist) {
    runDialog([&](TestDialog& w, QDialog& d) {
        auto* from = d.findChild<QLineEdit*>("from");
        auto* month = d.findChild<QLineEdit*>("month");
        // Both sides are checked, the model's text and what the widget displays, since the mask
        // has to be present in each.
        EXPECT_EQ(w.from.text(), "0000/00/00");
        EXPECT_EQ(from->displayText(), "0000/00/00");
        EXPECT_EQ(month->displayText(), "0000/00");
        w.from.setFocus();
        // 2023 is not a leap year, so its 29 February is complete but does not exist. The same day
        // in 2024, typed further down, is accepted.
        QTest::keyClicks(from, "20230229");
        QTest::keyClick(from, Qt::Key_Return);
        // Refused with a message; the box keeps the entry and the focus until it is corrected.
        EXPECT_FALSE(w.from.accepted());
        EXPECT_EQ(from->displayText(), "2023/02/29");
        EXPECT_TRUE(w.from.hasFocus());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("“2023/02/29”不是有效的日期")));
        // A click into another box is refused too, and the keyboard comes back to this one.
        d.activateWindow();
        // Focus changes by mouse need an active window, and the message box just shown may have
        // taken the activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::mouseClick(month, Qt::LeftButton);
        // The click tries to take the focus from the date box, which has its entry checked again
        // and so raises a second message. The count is what tells a repeated refusal from a click
        // that did nothing.
        EXPECT_EQ(messages.size(), 2);
        EXPECT_TRUE(w.from.hasFocus());
        EXPECT_EQ(d.focusWidget(), from);
        // Selecting the text first makes the new digits replace the refused entry instead of being
        // added to it.
        from->selectAll();
        QTest::keyClicks(from, "20240229");
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(w.from.text(), "2024/02/29");
        EXPECT_EQ(messages.size(), 2);
        w.month.setFocus();
        QTest::keyClicks(month, "202402");
        QTest::keyClick(month, Qt::Key_Return);
        EXPECT_EQ(w.month.text(), "2024/02");
        // An amount above the box's maximum is refused as a date is, the focus kept; corrected, the
        // box shows the pattern once left.
        auto* amount = d.findChild<QLineEdit*>("amount");
        EXPECT_EQ(amount->text(), "");
        w.amount.setFocus();
        QTest::keyClicks(amount, "12345678");
        // While it is being edited the box shows the bare digits; the thousands separators come
        // only with the accepted value.
        EXPECT_EQ(amount->text(), "12345678");
        QTest::keyClick(amount, Qt::Key_Return);
        EXPECT_FALSE(w.amount.accepted());
        EXPECT_TRUE(w.amount.hasFocus());
        ASSERT_EQ(messages.size(), 3);
        EXPECT_EQ(messages[2], QStringLiteral("“12345678”大于本栏允许的最大值 9,999,999.99，请重新输入。"));
        // The refused entry is still there to be edited: one Backspace turns 12345678 into
        // 1234567, and ".5" makes 1234567.5, which is under the maximum.
        QTest::keyClick(amount, Qt::Key_Backspace);
        EXPECT_EQ(amount->text(), "1234567");
        QTest::keyClicks(amount, ".5");
        QTest::keyClick(amount, Qt::Key_Return);
        EXPECT_EQ(w.amount.text(), "1,234,567.50");
        EXPECT_EQ(amount->text(), "1,234,567.50");
    });
}

TEST_F(DialogTest, PickListChoiceFillsTheLookupBox) {
    QString listTitle;
    runDialog([&](TestDialog& w, QDialog& d) {
        auto* supplier = d.findChild<QLineEdit*>("supplier");
        // The test dialog's own action has been used up by now, so this one is kept for the list
        // that F2 opens. The F2 key click returns only after that list has closed, which is why
        // the chosen code can be checked on the very next line.
        onShown([&](Window& list, QDialog& listDialog) {
            listTitle = listDialog.windowTitle();
            auto* table = listDialog.findChild<QTableView*>();
            ASSERT_TRUE(table);
            ASSERT_EQ(table->model()->rowCount(), 2);
            // Qt's model counts rows and columns from 0, so this is the second row's name, the one
            // belonging to S002.
            EXPECT_EQ(table->model()->index(1, 1).data().toString(), QStringLiteral("江南纸业"));
            listDialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&listDialog));
            const QRect second = table->visualRect(table->model()->index(1, 0));
            // A double click as a mouse delivers it: press and release, then the second press.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, second.center());
            EXPECT_TRUE(list.isClosed());
        });
        w.supplier.setFocus();
        QTest::keyClick(supplier, Qt::Key_F2);
        EXPECT_EQ(w.supplier.text(), "S002");
        EXPECT_EQ(supplier->text(), "S002");
        // Picking is not Enter: the focus stays in the box.
        EXPECT_TRUE(w.supplier.hasFocus());
        // The keyboard way: Down to the next row, Enter answers the list's OK.
        onShown([&](Window&, QDialog& listDialog) {
            // The key sent is Up, which leaves the first of the two rows current, so Enter answers
            // S001 where the double-click had answered S002. The changed code proves that this
            // second choice reached the box.
            auto* table = listDialog.findChild<QTableView*>();
            ASSERT_TRUE(table);
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Up);
            QTest::keyClick(table, Qt::Key_Return);
        });
        QTest::keyClick(supplier, Qt::Key_F2);
        EXPECT_EQ(w.supplier.text(), "S001");
        EXPECT_TRUE(w.supplier.hasFocus());
    });
    EXPECT_EQ(listTitle, QStringLiteral("代码选择"));
}

// In the pick list Down goes from the search box into the list it narrowed.
TEST_F(DialogTest, DownInThePickListsSearchBoxMovesToTheList) {
    runDialog([&](TestDialog& w, QDialog& d) {
        onShown([&](Window& window, QDialog& listDialog) {
            auto& list = static_cast<w_sys_codelist&>(window);
            auto* search = listDialog.findChild<QLineEdit*>("sle_find");
            auto* table = listDialog.findChild<QTableView*>();
            ASSERT_TRUE(search && table);
            // Rows of a data view count from 1, and 0 means no current row. Starting from none
            // makes the result plain: Down must both hand the focus to the list and make row 1
            // current.
            list.dw_1.setRow(0);
            QTest::keyClick(search, Qt::Key_Down);
            EXPECT_TRUE(list.dw_1.hasFocus());
            EXPECT_EQ(list.dw_1.getRow(), 1);
            QTest::keyClick(table, Qt::Key_Return);
        });
        w.supplier.setFocus();
        QTest::keyClick(d.findChild<QLineEdit*>("supplier"), Qt::Key_F2);
        EXPECT_EQ(w.supplier.text(), "S001");
    });
}

// Focus shows on every control that has it, buttons and drop-down lists as well as boxes.
TEST_F(DialogTest, TheControlWithTheFocusDrawsIt) {
    runDialog([&](TestDialog& w, QDialog& d) {
        for (auto [control, name] :
             {std::pair<Control*, const char*>{&w.ok, "ok"}, {&w.cancel, "cancel"}, {&w.flag, "flag"}}) {
            QWidget* widget = d.findChild<QWidget*>(name);
            ASSERT_TRUE(widget) << name;
            // The focus is parked on a box outside the tested three, so the first picture surely
            // shows the control without it. Events are processed before each picture so that
            // pending focus and style changes are in it.
            w.note.setFocus();
            QCoreApplication::processEvents();
            const QImage without = widget->grab().toImage();
            control->setFocus();
            QCoreApplication::processEvents();
            // This must hold before the pictures are compared; if the focus had gone elsewhere,
            // equal pictures would say nothing about how the control draws it.
            ASSERT_EQ(focusWidget(), widget) << name;
            EXPECT_NE(widget->grab().toImage(), without) << name << " shows no focus";
        }
    });
}

// Esc in a response window's list answers its cancel button once.
TEST_F(DialogTest, EscInAResponseWindowsListPressesCancelOnce) {
    struct Counting : Window {
        explicit Counting(Session& s) : Window(s, "w_test_counting") {
            type = WindowType::Response;
            cancel.isCancel = true;
            // The handler only counts and does not close the window, so a second click from the
            // same key would still be seen.
            cancel.on("clicked", [this](EventArgs&) { ++pressed; });
            dw_1.insertRow(0);
        }
        uo_dw_d dw_1{*this, "dw_1", "d_test_list"};
        CommandButton cancel{*this, "cancel", gbk("取消")};
        int pressed = 0;
    };
    session->registerWindow("w_test_counting", [](Session& s) { return std::make_unique<Counting>(s); });
    // The starting value of -1 tells an action that never ran from a cancel button that was never
    // pressed, which would give 0.
    int pressed = -1;
    onShown([&](Window& w, QDialog& d) {
        auto* table = d.findChild<QTableView*>();
        ASSERT_TRUE(table);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Escape);
        // The count is copied out before the window is closed, so the check after the open call
        // does not touch the window.
        pressed = static_cast<Counting&>(w).pressed;
        w.closeWindow();
    });
    session->open("w_test_counting");
    EXPECT_EQ(pressed, 1);
}

TEST_F(DialogTest, UnknownCodeShowsTheWindowsMessageAndKeepsTheFocus) {
    runDialog([&](TestDialog& w, QDialog& d) {
        auto* supplier = d.findChild<QLineEdit*>("supplier");
        w.supplier.setFocus();
        QTest::keyClicks(supplier, "S999");
        QTest::keyClick(supplier, Qt::Key_Return);
        // The message box took the activation from the dialog; the focus checks below mean
        // something only once the dialog is active again.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_TRUE(w.supplier.hasFocus());
        EXPECT_EQ(focusWidget(), supplier);
    });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("所输【 供应商代码 】不存在"));
}

TEST_F(DialogTest, EscClicksCancelAndClosesTheDialog) {
    TestDialog* seen = nullptr;
    // The action is queued directly rather than through runDialog, which sends an Esc of its own
    // at the end and would hide a failure here. Afterwards the pointer is only compared with null,
    // never followed, as the window is closed by then.
    onShown([&](Window& w, QDialog& d) {
        seen = dynamic_cast<TestDialog*>(&w);
        QTest::keyClick(d.findChild<QLineEdit*>("note"), Qt::Key_Escape);
    });
    session->open("w_test_dialog");
    ASSERT_TRUE(seen);
    EXPECT_TRUE(session->openWindows().empty());
}

// A window whose list reports progress as a slow retrieval would.
class SlowWindow : public Window {
  public:
    explicit SlowWindow(Session& s) : Window(s, "w_test_slow"), dw_1(*this, "dw_1", "d_test_list") {}
    uo_dw_d dw_1;
};

TEST_F(DialogTest, LongRetrievalShowsProgressCanCancelAndComesAtOnceNextTime) {
    session->registerWindow("w_test_slow", [](Session& s) { return std::make_unique<SlowWindow>(s); });
    auto* w = dynamic_cast<SlowWindow*>(session->open("w_test_slow"));
    ASSERT_TRUE(w);
    bool first = false, afterCancel = true;
    QProgressDialog* shown = nullptr;
    // The retrieval events are raised by hand inside one dispatched event, because the progress
    // dialog lasts until that event ends. No rows are read; the sleep stands in for a slow
    // database.
    presenter.dispatch(*w, [&] {
        w->dw_1.onRetrieve({});
        first = w->dw_1.onProgress(100);  // quick: no dialog yet
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        QThread::msleep(400);
        // The call comes before the && so that it is made even if the first one returned false;
        // the other way round it could be skipped and no dialog would appear.
        first = w->dw_1.onProgress(200) && first;
        shown = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->labelText().contains("200"));
        shown->cancel();
        // Cancelling the dialog does not stop anything by itself; it makes the next progress call
        // return false, which is the sign to give up.
        afterCancel = w->dw_1.onProgress(300);
    });
    EXPECT_TRUE(first);
    EXPECT_FALSE(afterCancel);
    // The event is over: the dialog is gone.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The view read slowly: its next retrieval shows the dialog at once, before any row arrives.
    bool atOnce = false;
    presenter.dispatch(*w, [&] {
        w->dw_1.onRetrieve({});
        atOnce = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()) != nullptr;
    });
    EXPECT_TRUE(atOnce);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // That one was quick: the one after waits again.
    presenter.dispatch(*w, [&] {
        w->dw_1.onRetrieve({});
        atOnce = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()) != nullptr;
    });
    EXPECT_FALSE(atOnce);
    w->closeWindow();
}

// A window with a one-row criteria strip: its drop-down column lists the child view's names and
// stores the chosen code.
class StripWindow : public Window {
  public:
    explicit StripWindow(Session& s) : Window(s, "w_test_strip"), dw_2(*this, "dw_2", "d_test_strip") {
        dw_2.geometry = {30, 130, 3000, 90};
        // Column and value are kept as one text, such as "ckhmc=S002", so a single comparison
        // shows that the stored code was handed over and not the displayed name.
        dw_2.on("itemchanged", [this](EventArgs& e) { chosen = e.column + "=" + e.data; });
    }
    uo_dw_d dw_2;
    std::string chosen;
};

TEST_F(DialogTest, StripDropDownListsTheChildViewAndHandsTheChosenCodeToItemchanged) {
    ViewDef child;
    child.name = "d_test_names";
    child.columns = {{"code", ValueType::Text, 6}, {"name", ValueType::Text, 20}};
    ViewDef strip;
    strip.name = "d_test_strip";
    strip.columns = {{"ckhmc", ValueType::Text, 20}};
    DetailItem pick;
    pick.label = "供应商名称";
    pick.name = "ckhmc";
    pick.edit = EditStyle::DropDown;
    // In order: the view that supplies the items, the column shown and the column stored. The user
    // sees a supplier's name while the strip's row receives its code.
    pick.dropdown = {"d_test_names", "name", "code"};
    strip.detail = {pick};
    // Both views must be in the catalog before the window opens, because its constructor names
    // d_test_strip and the drop-down refers to d_test_names.
    ASSERT_EQ(catalog.add(child), "");
    ASSERT_EQ(catalog.add(strip), "");
    session->registerWindow("w_test_strip", [](Session& s) { return std::make_unique<StripWindow>(s); });
    auto* w = dynamic_cast<StripWindow*>(session->open("w_test_strip"));
    ASSERT_TRUE(w);
    DataView* names = w->dw_2.getChild("ckhmc");
    ASSERT_TRUE(names);
    for (auto [code, name] : {std::pair{"S001", "华北钢材公司"}, {"S002", "江南纸业"}, {"", "未分类"}}) {
        const long r = names->insertRow(0);
        names->setItem(r, "code", Value(std::string(code)));
        names->setItem(r, "name", Value(gbk(name)));
    }
    w->dw_2.insertRow(0);
    // The rows were added outside a dispatched event, so the screen is brought up to date
    // explicitly before the combo box is examined.
    presenter.refreshAll();
    WindowView* view = presenter.viewOf(*w);
    ASSERT_TRUE(view);
    auto* combo = view->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("江南纸业"));
    EXPECT_EQ(combo->currentIndex(), -1) << "nothing chosen yet is not the item of the empty code";
    // QComboBox raises this signal when a user picks an item, but emitting it does not move the
    // current index. That the index is 1 afterwards therefore shows that the view set it from the
    // stored code.
    emit combo->activated(1);
    EXPECT_EQ(w->chosen, "ckhmc=S002");
    EXPECT_EQ(trim(w->dw_2.getItemString(1, "ckhmc").value_or("")), "S002");
    EXPECT_EQ(combo->currentIndex(), 1);
    // The empty code is an item of its own, chosen and shown as any other.
    emit combo->activated(2);
    EXPECT_EQ(w->chosen, "ckhmc=");
    EXPECT_EQ(combo->currentIndex(), 2);
    w->closeWindow();
}

TEST_F(DialogTest, PreviewTurnsPagesByKeyEvenInThePageBoxZoomsToFitAndByWheelAndEscClosesIt) {
    DataView list(catalog);
    ASSERT_TRUE(list.setDataObject("d_test_list"));
    fill(list, 120);
    // The record only points at the list, which is safe to use here because opening the preview
    // returns after it has closed, while the list is still in scope.
    us_preview_parameter record;
    record.dw_datawindow_name = &list;
    record.s_title = gbk("预览测试");
    int pages = 0, afterNext = 0, afterPrior = 0, inBoxNext = 0, inBoxPrior = 0;
    QString title, pageLabel;
    onShown([&](Window& w, QDialog& d) {
        auto* preview = dynamic_cast<w_sys_dwpreview*>(&w);
        ASSERT_TRUE(preview);
        pages = preview->pageCount;
        title = d.windowTitle();
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->text().startsWith("/ ")) pageLabel = l->text();
        QTest::keyClick(&d, Qt::Key_PageDown);
        afterNext = preview->currentPage;
        QTest::keyClick(&d, Qt::Key_PageUp);
        afterPrior = preview->currentPage;
        // The page box has the focus: the keys still turn forwards and backwards, one page.
        auto* box = d.findChild<QSpinBox*>();
        ASSERT_TRUE(box);
        box->setFocus();
        // Left to itself, a QSpinBox takes Page Down as ten steps down and Page Up as ten up, the
        // opposite of turning pages. From page 1, two Page Downs must give 3 and one Page Up then
        // 2.
        QTest::keyClick(box, Qt::Key_PageDown);
        QTest::keyClick(box, Qt::Key_PageDown);
        inBoxNext = preview->currentPage;
        QTest::keyClick(box, Qt::Key_PageUp);
        inBoxPrior = preview->currentPage;
        EXPECT_EQ(box->value(), inBoxPrior);
        // Fit to width: the paper fills the view's width; Ctrl+wheel zooms in from there.
        auto& dialog = static_cast<PreviewDialog&>(d);
        auto* scroll = d.findChild<QScrollArea*>();
        dialog.setFit(PreviewDialog::Fit::Width);
        EXPECT_NEAR(scroll->widget()->width(), scroll->viewport()->width(),
                    0.02 * scroll->viewport()->width());
        const int fitted = dialog.zoomPercent();
        dialog.setFit(PreviewDialog::Fit::Page);
        EXPECT_LE(scroll->widget()->height(), scroll->viewport()->height() + 1);
        EXPECT_LE(dialog.zoomPercent(), fitted);
        // An angle delta of 120 is one notch of an ordinary wheel, turned away from the user. The
        // event is built by hand so that it can carry the Ctrl modifier, and sent to the viewport,
        // where a real one would arrive.
        QWheelEvent wheel(QPointF(50, 50), scroll->viewport()->mapToGlobal(QPointF(50, 50)), {},
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        const int before = dialog.zoomPercent();
        QApplication::sendEvent(scroll->viewport(), &wheel);
        EXPECT_GT(dialog.zoomPercent(), before);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(preview->isClosed());
    });
    session->openWithParm("w_sys_dwpreview", record);
    // With a single page the turning keys would have nowhere to go, so the page numbers below are
    // checked only if the rows fill more than one.
    ASSERT_GT(pages, 1);
    EXPECT_EQ(title, QStringLiteral("预览测试"));
    EXPECT_EQ(pageLabel, QStringLiteral("/ %1 页").arg(pages));
    EXPECT_EQ(afterNext, 2);
    EXPECT_EQ(afterPrior, 1);
    EXPECT_EQ(inBoxNext, 3);
    EXPECT_EQ(inBoxPrior, 2);
    EXPECT_TRUE(session->openWindows().empty());
}

// The preview answers its keys: its buttons' mnemonics, Ctrl+P, the zoom keys, Home and End; a page
// number typed past the last goes to the last.
TEST_F(DialogTest, PreviewAnswersItsKeys) {
    DataView list(catalog);
    ASSERT_TRUE(list.setDataObject("d_test_list"));
    fill(list, 120);
    us_preview_parameter record;
    record.dw_datawindow_name = &list;
    int printed = 0;
    // This handler counts the print requests and reports success, so the keys can be tested by the
    // number alone.
    list.onPrint = [&](DataView&, bool) {
        ++printed;
        return true;
    };
    onShown([&](Window& w, QDialog& d) {
        auto* preview = dynamic_cast<w_sys_dwpreview*>(&w);
        auto& dialog = static_cast<PreviewDialog&>(d);
        ASSERT_TRUE(preview);
        const int last = preview->pageCount;
        ASSERT_GT(last, 2);
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // Each step starts from the state the one before it left, so the order counts: the zoom
        // runs 100, 125, 150, 125, back to 100 and down to 75. Ctrl with the equals key zooms in
        // as well, since on many keyboards plus is the shifted form of that key.
        const struct {
            QKeySequence key;
            int page, zoom;
        } steps[] = {
            {QKeySequence(Qt::Key_End), last, 100},
            {QKeySequence(Qt::Key_Home), 1, 100},
            {QKeySequence(Qt::CTRL | Qt::Key_Plus), 1, 125},
            {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1, 150},
            {QKeySequence(Qt::CTRL | Qt::Key_Minus), 1, 125},
            {QKeySequence(Qt::CTRL | Qt::Key_0), 1, 100},
            {QKeySequence(Qt::CTRL | Qt::Key_Minus), 1, 75},
        };
        for (const auto& s : steps) {
            QTest::keySequence(&d, s.key);
            EXPECT_EQ(preview->currentPage, s.page) << s.key.toString().toStdString();
            EXPECT_EQ(dialog.zoomPercent(), s.zoom) << s.key.toString().toStdString();
        }
        auto* box = d.findChild<QSpinBox*>();
        ASSERT_TRUE(box);
        box->setFocus();
        box->selectAll();
        // The number is ten times the page count, for example 50 for 5 pages, so it lies past the
        // end however many pages the rows make.
        QTest::keyClicks(box, QString::number(last * 10));
        QTest::keyClick(box, Qt::Key_Enter);
        EXPECT_EQ(preview->currentPage, last);
        EXPECT_EQ(box->value(), last);
        QTest::keySequence(&d, QKeySequence(Qt::ALT | Qt::Key_P));
        QTest::keySequence(&d, QKeySequence(Qt::CTRL | Qt::Key_P));
        EXPECT_EQ(printed, 2);
        QTest::keySequence(&d, QKeySequence(Qt::ALT | Qt::Key_C));
        EXPECT_TRUE(preview->isClosed());
        // If Alt+C failed to close the preview, the open call below would never return; rejecting
        // the dialog lets the test end with a failure instead of hanging.
        if (!preview->isClosed()) d.reject();
    });
    session->openWithParm("w_sys_dwpreview", record);
    EXPECT_TRUE(session->openWindows().empty());
}

}  // namespace
}  // namespace acp::desktop_testing
