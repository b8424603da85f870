// The host functions: the accounting period, the code look-up with its pick list, the statement
// check and row selection.
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/services/functions.h"

namespace acp::testing_services {
namespace {

// The type Main lets open() hand the window back at once instead of running it modally, so the
// tests can work with its boxes. Both boxes get a picture, which marks them as look-up boxes.
struct LookupWindow : w_small {
    explicit LookupWindow(Session& s) : w_small(s, "w_lookup"), zdr(*this, "zdr"), khdm(*this, "khdm") {
        type = WindowType::Main;
        zdr.iop_doublepic = &p_doublepic;
        khdm.iop_doublepic = &p_doublepic;
    }
    uo_singleedit zdr, khdm;
};

class FunctionsTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The base fixture sets no period, so it is added here for the period tests, before
        // connecting.
        period("2024-01-01 00:00:00", "2024-12-31 00:00:00");
        // The two people differ in category, '11' and '12', so a condition on the category can
        // tell them apart.
        exec("INSERT INTO bm_gr (cgrdm, cgrmc, cgrlbdm) VALUES ('Z01', :n, '11')", {{"n", "王芳"_gbk}});
        exec("INSERT INTO bm_gr (cgrdm, cgrmc, cgrlbdm) VALUES ('Z02', :n, '12')", {{"n", "李强"_gbk}});
        connect();
        session->registerWindow("w_lookup", [](Session& s) { return std::make_unique<LookupWindow>(s); });
        w = dynamic_cast<LookupWindow*>(session->open("w_lookup"));
        ASSERT_NE(w, nullptr);
    }
    // The gesture stands in for the event the box would have raised: "enter" checks the text in
    // the box, "doubleclicked" opens the pick list.
    bool supplier(const std::string& code, const char* gesture = "enter") {
        w->khdm.setText(code);
        w->khdm.uis_event_name = gesture;
        return f_code_name(*session, "sysc12", "cgysdm,cgysmc", "供应商代码,供应商名称"_gbk, "cgysdm", "",
                           "所输【 供应商代码 】不存在"_gbk_text, "", w->khdm);
    }
    bool preparer(const std::string& code) {
        w->zdr.setText(code);
        w->zdr.uis_event_name = "enter";
        // Code and name are both key columns, so either can be typed, and the extra condition
        // limits the search to category '11'.
        return f_code_name(*session, "v_bm_gr_grlb", "cgrdm,cgrmc", "个人代码,个人名称"_gbk, "cgrdm,cgrmc",
                           "", "所输【 个人代码 】不存在"_gbk_text, "cgrlbdm = '11'", w->zdr);
    }
    LookupWindow* w = nullptr;
};

TEST_F(FunctionsTest, TheAccountingPeriodComesFromTheTableAndIsNotSetWhenMissing) {
    // The first argument chooses the end of the period, "1" for its start and "2" for its close;
    // the second chooses which period. An unknown choice gives the same "no date" value as a
    // missing row.
    EXPECT_EQ(f_acr_get_qsjzrq(*session, "1", "2"), (DateTime{2024, 1, 1}));
    EXPECT_EQ(f_acr_get_qsjzrq(*session, "2", "2"), (DateTime{2024, 12, 31}));
    EXPECT_EQ(f_acr_get_qsjzrq(*session, "1", "1"), kNoDate);  // no receivable period
    EXPECT_EQ(f_acr_get_qsjzrq(*session, "3", "2"), kNoDate);
    EXPECT_TRUE(accountingPeriodIsSet(*session, "yyyy/mm/dd"));
    EXPECT_TRUE(accountingPeriodIsSet(*session, "yyyy/mm"));
}

TEST_F(FunctionsTest, AKnownCodeIsAcceptedAndAnEmptyBoxToo) {
    EXPECT_TRUE(supplier("S002"));
    EXPECT_TRUE(supplier(""));
    // Blanks alone count as an empty box, which is accepted without a message.
    EXPECT_TRUE(supplier("   "));
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(FunctionsTest, AnUnknownCodeShowsTheNotFoundMessageWithTheGlobalCaption) {
    EXPECT_FALSE(supplier("S999"));
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].caption, "提示");
    EXPECT_EQ(presenter.messages[0].text, "所输【 供应商代码 】不存在");
}

TEST_F(FunctionsTest, ALookUpTheDatabaseFailsSaysSoInChineseWithTheDatabasesTextAfter) {
    w->khdm.setText("S002");
    w->khdm.uis_event_name = "enter";
    // The table name passes the argument check and fails only in the database, whose own text is
    // therefore appended after the general sentence.
    EXPECT_FALSE(f_code_name(*session, "sysc99", "cgysdm,cgysmc", "供应商代码,供应商名称"_gbk, "cgysdm", "",
                             "所输【 供应商代码 】不存在"_gbk_text, "", w->khdm));
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].text,
              "无法查找代码。请稍后再试；仍然失败时请联系系统管理员。\n数据库信息：no such table: sysc99");
}

TEST_F(FunctionsTest, TheExtraConditionAndEveryKeyColumnTakePart) {
    EXPECT_TRUE(preparer("Z01"));
    // Z02 exists in the table, but its category is '12', so the condition makes it an unknown
    // code. This accounts for the one message counted at the end.
    EXPECT_FALSE(preparer("Z02"));  // a person of another category
    EXPECT_TRUE(preparer("王芳"_gbk));
    EXPECT_EQ(w->zdr.text(), "Z01");  // the name typed is replaced by its code
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].text, "所输【 个人代码 】不存在");
}

TEST_F(FunctionsTest, ACodeHoldingQuotesOrSqlFindsNothingAndLeavesTheDatabaseAlone) {
    const long before = count("sysc12");
    // Each text is compared as a plain value, so it merely matches no code. The percent sign and
    // the underscore are not wildcards either, or "S00_" would find S001 to S003.
    for (const char* code :
         {"S001' or '1'='1", "x'; delete from sysc12; --", "S001\" or 1=1 --", "%", "S00_"}) {
        presenter.messages.clear();
        EXPECT_FALSE(supplier(code)) << code;
        // Exactly one message, and the ordinary "not found" one, shows that the statement itself
        // ran without an error.
        ASSERT_EQ(presenter.messages.size(), 1u) << code;
        EXPECT_EQ(presenter.messages[0].text, "所输【 供应商代码 】不存在");
    }
    EXPECT_EQ(count("sysc12"), before);
    EXPECT_EQ(before, 3);
}

TEST_F(FunctionsTest, NamesOutsideTheAllowListAndLooseConditionsAreRefused) {
    // Table, columns and keys must be known names in the exact case, which is why SYSC12 is
    // refused. The condition must be a single comparison with a quoted value, so both the added
    // "or" and the bare 11 are turned down.
    struct Case {
        const char *table, *columns, *keys, *where;
    } cases[] = {
        {"sysc12; drop table sysc12", "cgysdm", "cgysdm", ""},
        {"sysc12", "cgysdm, (select 1)", "cgysdm", ""},
        {"sysc12", "cgysdm", "cgysdm or 1=1", ""},
        {"SYSC12", "cgysdm", "cgysdm", ""},
        {"v_bm_gr_grlb", "cgrdm", "cgrdm", "cgrlbdm = '11' or 1 = 1"},
        {"v_bm_gr_grlb", "cgrdm", "cgrdm", "cgrlbdm = 11"},
    };
    // S001 is a real code, so a refusal can only come from the other arguments.
    w->khdm.setText("S001");
    w->khdm.uis_event_name = "enter";
    for (const auto& c : cases) {
        presenter.messages.clear();
        EXPECT_FALSE(
            f_code_name(*session, c.table, c.columns, "", c.keys, "", "x"_gbk_text, c.where, w->khdm))
            << c.table;
        ASSERT_EQ(presenter.messages.size(), 1u);
        // The wording differs from "not found", which separates a faulty call from a wrong code.
        EXPECT_NE(presenter.messages[0].text.find("代码查询的参数无效"), std::string::npos);
    }
    EXPECT_EQ(count("sysc12"), 3);
}

TEST_F(FunctionsTest, ThePickGestureListsTheCodesAndAChoiceFillsTheBox) {
    long rows = 0;
    std::string firstHeading;
    inWindow([&](Window& list) {
        auto& dw = control<uo_dw_d>(list, "dw_1");
        rows = dw.rowCount();
        // Grid columns count from 0, whereas the rows count from 1, so row 3 below is the last of
        // the three suppliers.
        firstHeading = utf8(dw.grid().header(0));
        dw.doubleClickRow(3);
    });
    EXPECT_TRUE(supplier("", "doubleclicked"));
    // The choice was made in the host's code list, which ran once, and the code of the chosen row
    // replaced the empty text.
    EXPECT_EQ(presenter.modalRuns, (std::vector<std::string>{"w_sys_codelist"}));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(firstHeading, "供应商代码");
    EXPECT_EQ(w->khdm.text(), "S003");
}

TEST_F(FunctionsTest, TypingInThePickListNarrowsItByCodeNameOrPinyinAndEnterTakesTheRowShown) {
    std::vector<std::pair<std::string, long>> seen;
    std::string focus;
    inWindow([&](Window& list) {
        auto& find = control<uo_singleedit>(list, "sle_find");
        auto& dw = control<uo_dw_d>(list, "dw_1");
        focus = list.focused() ? list.focused()->name() : "";
        // The inputs try the different ways to match: pinyin initials, the start of a code,
        // full-width letters, full pinyin and part of a name. "zzz" matches nothing, and the empty
        // text brings all rows back. The list follows the typing, with no key press between.
        for (const char* typed : {"jnzy", "S00", "ＤＦ", "dongfang", "华北", "zzz", ""}) {
            find.typeText(gbk(typed));
            seen.emplace_back(typed, dw.rowCount());
        }
        // Back to the whole list, in the order it came.
        EXPECT_EQ(dw.getItemString(1, "cgysdm").value_or(""), "S001");
        EXPECT_EQ(dw.getItemString(3, "cgysdm").value_or(""), "S003");
        find.typeText("jnzy");
        // The filter has left one row, S002, and Enter in the search box takes it without a click
        // in the list.
        find.pressKey(kKeyEnter);
    });
    EXPECT_TRUE(supplier("", "doubleclicked"));
    EXPECT_EQ(focus, "sle_find") << "the user can type at once";
    EXPECT_EQ(seen,
              (std::vector<std::pair<std::string, long>>{
                  {"jnzy", 1}, {"S00", 3}, {"ＤＦ", 1}, {"dongfang", 1}, {"华北", 1}, {"zzz", 0}, {"", 3}}));
    EXPECT_EQ(w->khdm.text(), "S002");
}

TEST_F(FunctionsTest, TheBoxReceivesTheKeyColumnWhereverItIsListed) {
    // Names listed first, the code second or not at all: the box still gets the code.
    for (const char* columns : {"cgysmc,cgysdm", "cgysmc"}) {
        SCOPED_TRACE(columns);
        // The blanks around the code are ignored for the search but are not removed from the box.
        w->khdm.setText(" S002 ");
        w->khdm.uis_event_name = "enter";
        EXPECT_TRUE(f_code_name(*session, "sysc12", columns, "", "cgysdm", "", "x"_gbk_text, "", w->khdm));
        EXPECT_EQ(w->khdm.text(), " S002 ");  // a code already there is left as typed

        std::string shown;
        inWindow([&](Window& list) {
            auto& dw = control<uo_dw_d>(list, "dw_1");
            shown = utf8(dw.grid().cell(1, 0));
            dw.doubleClickRow(1);  // ordered by name: 东方电气 (S003) first
        });
        // The same call now picks instead of checking. The box gets the key column even in the
        // second pass, where the list shows only names.
        w->khdm.uis_event_name = "doubleclicked";
        EXPECT_TRUE(f_code_name(*session, "sysc12", columns, "", "cgysdm", "", "x"_gbk_text, "", w->khdm));
        EXPECT_EQ(shown, "东方电气");
        EXPECT_EQ(w->khdm.text(), "S003");
    }
    EXPECT_TRUE(presenter.messages.empty());
}

// Of the two people only Z01 meets the condition, so the list has one row. Cancelling returns
// false and must not touch the unknown code Z09 in the box.
TEST_F(FunctionsTest, ThePickListKeepsTheConditionAndACancelLeavesTheBox) {
    long rows = 0;
    inWindow([&](Window& list) {
        rows = control<uo_dw_d>(list, "dw_1").rowCount();
        control<CommandButton>(list, "cb_cancel").click();
    });
    w->zdr.setText("Z09");
    w->zdr.uis_event_name = "doubleclicked";
    EXPECT_FALSE(f_code_name(*session, "v_bm_gr_grlb", "cgrdm,cgrmc", "个人代码,个人名称"_gbk, "cgrdm,cgrmc",
                             "", "x"_gbk_text, "cgrlbdm = '11'", w->zdr));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(w->zdr.text(), "Z09");
}

TEST_F(FunctionsTest, TheStatementCheckShowsItsTextOnlyAfterAFailure) {
    // The check looks at the outcome of the latest statement on the connection, so each lookup
    // must come directly before its check.
    session->sqlca->lookup("select cgysmc from sysc12 where cgysdm = :c", {{"c", Value("S001")}},
                           ValueType::Text);
    EXPECT_EQ(f_sqlca(*session, "查找crmc01c参数信息失败！"_gbk_text), 1);
    session->sqlca->lookup("select nosuchcolumn from sysc12", {}, ValueType::Text);
    // The missing column makes the statement fail: the result changes from 1 to 0 and the text
    // passed in is shown. The single message confirms that the successful call stayed silent.
    EXPECT_EQ(f_sqlca(*session, "查找crmc01c参数信息失败！"_gbk_text), 0);
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].text, "查找crmc01c参数信息失败！");
}

TEST_F(FunctionsTest, SelectRowHighlightsOneRow) {
    uo_dw_d dw(*w, "dw_list", "d_test_suppliers");
    dw.setTransObject(session->sqlca);
    // The empty string and the upper bound enclose all three suppliers, so rows 1 to 3 exist for
    // the selection.
    ASSERT_EQ(dw.retrieve({Value(""), Value(kSupplierTop)}), 3);
    f_selectrow(dw, 2);
    // Selecting row 3 must also clear row 2, which the first call had highlighted.
    f_selectrow(dw, 3);
    EXPECT_FALSE(dw.isRowSelected(1));
    EXPECT_FALSE(dw.isRowSelected(2));
    EXPECT_TRUE(dw.isRowSelected(3));
}

}  // namespace
}  // namespace acp::testing_services
