// The ledger driven from C++, for what a script cannot see: the strip's lists, the dialog's messages
// for a missing kind, the lock target and the row selection.
#include <gtest/gtest.h>

#include "module/supplier_ledger/w_acp402.h"
#include "module/supplier_ledger/w_acp402_01.h"
#include "tests/module/ledger_fixture.h"

namespace acp::testing_ledger {
namespace {

// Opens the ledger window in C++ and reads its controls directly after each action. A test hands
// openLedger a function that fills the range dialog. That function is queued as a presenter step
// before the window is opened, because the dialog appears while the open call is still running.
// The test then works on the returned window, and queues another step before ue_cus(1), which
// brings the dialog up again. The column helper turns one column of a list into strings, with
// nulls written as "(null)", so that whole lists can be compared.
std::vector<std::string> column(DataView& view, const std::string& name) {
    std::vector<std::string> values;
    for (long r = 1; r <= view.rowCount(); ++r)
        values.push_back(view.getItemString(r, name).value_or("(null)"));
    return values;
}

class LedgerDriven : public LedgerHost {
  protected:
    // Returns null when the window did not open, for instance after the dialog was cancelled, so
    // callers check the pointer first.
    w_acp402* openLedger(std::function<void(w_acp402_01&)> fill) {
        presenter.steps.push_back([fill](Window& w) {
            auto& dialog = dynamic_cast<w_acp402_01&>(w);
            fill(dialog);
            // A fill function may close the dialog itself, as the test with the missing kind does
            // through st_7. OK is clicked only if it is still open.
            if (!dialog.isClosed()) dialog.st_6.click();
        });
        Session& s = start();
        return dynamic_cast<w_acp402*>(s.open("w_acp402"));
    }
};

TEST_F(LedgerDriven, TheSupplierStripListsTheSuppliersOfTheChosenRange) {
    w_acp402* w = openLedger([](w_acp402_01& d) { d.dm1.typeText("S002"); });
    ASSERT_NE(w, nullptr) << presenter.failure;
    EXPECT_EQ(w->dw_2.dataObject(), "d_acp402_02_01");
    // The strip holds a single row for the choice. The suppliers to choose from are in the
    // drop-down list of its ckhmc column.
    EXPECT_EQ(w->dw_2.rowCount(), 1);
    DataView* list = w->dw_2.getChild("ckhmc");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(column(*list, "cgysdm"), (std::vector<std::string>{"S002", "S003"}));
    EXPECT_EQ(w->is_1.dm1, "S002");
}

TEST_F(LedgerDriven, TheClassStripListsTheDefaultClassRangeAndKeepsItInTheCriteria) {
    w_acp402* w = openLedger([](w_acp402_01& d) { d.dx.choose("供应商分类"_gbk); });
    ASSERT_NE(w, nullptr) << presenter.failure;
    EXPECT_EQ(w->dw_2.dataObject(), "d_acp402_02_02");
    EXPECT_EQ(w->dw_2.objectText("ckhmc_t"), "供应商分类说明"_gbk);
    DataView* list = w->dw_2.getChild("ckhmc");
    ASSERT_NE(list, nullptr);
    // The order is that of the GBK bytes. Unicode order would put 一级 first.
    EXPECT_EQ(column(*list, "cgyslx"), (std::vector<std::string>{"临时"_gbk, "外协"_gbk, "一级"_gbk}));

    // A new range by class keeps the strip's own heading and lists the new range.
    presenter.steps.push_back([](Window& d) {
        auto& dialog = dynamic_cast<w_acp402_01&>(d);
        dialog.dm2.typeText("外协"_gbk);
        dialog.st_6.click();
    });
    // The queued step runs inside this call. It changes only the upper bound, so 一级, which sorts
    // after 外协, drops out of the list.
    w->ue_cus(1);
    EXPECT_EQ(w->dw_2.objectText("ckhmc_t"), "客户名称"_gbk);
    list = w->dw_2.getChild("ckhmc");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(column(*list, "cgyslx"), (std::vector<std::string>{"临时"_gbk, "外协"_gbk}));
}

TEST_F(LedgerDriven, OkWithoutAKindIsRefusedWithAMessageAndTheDialogStaysOpen) {
    bool stayedOpen = false;
    w_acp402* w = openLedger([&](w_acp402_01& d) {
        d.dx.setText("");
        d.st_6.click();
        stayedOpen = !d.isClosed();
        d.dm1.typeText("S001");
        d.dm1.pressKey(kKeyEnter);
        d.st_7.click();
    });
    EXPECT_EQ(w, nullptr);
    EXPECT_TRUE(stayedOpen);
    // Messages are compared exactly: the first ends in an ASCII exclamation mark, the second in a
    // full-width one. The second comes from pressing Enter in dm1 while the kind is still empty.
    EXPECT_EQ(presenter.messageTexts,
              (std::vector<std::string>{"请选择【 供应商对象 】!"_gbk, "请输入【 客户对象 】！"_gbk}));
}

TEST_F(LedgerDriven, LockActsOnTheLedgerAndAClickSelectsTheClickedRow) {
    w_acp402* w = openLedger([](w_acp402_01&) {});
    ASSERT_NE(w, nullptr) << presenter.failure;
    EXPECT_TRUE(w->dw_1.readOnly());
    w->dw_1.setRow(3);
    w->dw_1.setColumn("cgysmc");
    w->ue_lock();
    EXPECT_EQ(w->idw_lock, &w->dw_1);

    w->dw_1.clickRow(4);
    EXPECT_TRUE(w->dw_1.isRowSelected(4));
    w->dw_1.clickRow(2);
    EXPECT_TRUE(w->dw_1.isRowSelected(2));
    // Selection is single: clicking row 2 takes it away from row 4.
    EXPECT_FALSE(w->dw_1.isRowSelected(4));
}

TEST_F(LedgerDriven, ANewRangeForgetsThePickedUnit) {
    w_acp402* w = openLedger([](w_acp402_01&) {});
    ASSERT_NE(w, nullptr) << presenter.failure;
    w->dw_2.setRow(1);
    w->dw_2.setColumn("ckhmc");
    w->dw_2.changeCell(1, "ckhmc", "S002");
    EXPECT_EQ(w->is_khdm, "S002");
    // S002 alone has an opening row, one month row and a year row.
    EXPECT_EQ(w->dw_1.rowCount(), 3);
    presenter.steps.push_back([](Window& d) { dynamic_cast<w_acp402_01&>(d).st_6.click(); });
    w->ue_cus(1);
    EXPECT_EQ(w->is_khdm, "");
    EXPECT_EQ(w->dw_1.rowCount(), 9);
    // The strip's cell goes back to null, not to an empty string, while is_khdm becomes an empty
    // string.
    EXPECT_EQ(w->dw_2.getItemString(1, "ckhmc"), std::nullopt);
}

}  // namespace
}  // namespace acp::testing_ledger
