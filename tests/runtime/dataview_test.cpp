/*
 * Drives a data view through its public calls against a fake transaction and checks the cells,
 * totals, counter, pages and error texts that come out. A test fills the fake's result table under
 * the procedure name or SQL text, retrieves with the arguments, then reads the rows back by
 * number, counted from 1, or through the grid and page models. Layouts must be in the catalog
 * before a view can take one by name, and a view needs both its layout and its transaction before
 * it can retrieve. Text is held as GBK bytes, so expected Chinese text is compared after
 * conversion to UTF-8, and database values are built with the GBK converter. Beyond plain
 * retrieval the tests cover sorting, filtering, group and running sums, rows shared between two
 * views, cancelled and broken reads, property changes by text, and pagination.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "host/runtime/convert.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/dataview/page_model.h"
#include "host/runtime/dataview/quoted_text.h"
#include "host/runtime/text.h"
#include "tests/runtime/fake_transaction.h"
#include "tests/runtime/test_views.h"

namespace acp {
namespace {

using testing::FakeTransaction;
using testing::Row;

// Dereferences the parse result unchecked, so pass only literals that are valid amounts.
Decimal money(const char* text) {
    return *Decimal::parse(text);
}

// Builds one row in the column order of the ledger layouts. Tests overwrite single cells by index,
// so the positions matter: 3 is the month, 4 the supplier code, 5 the name, 7 the debit and 8 the
// credit. The year goes in twice, as text and as a number, and the name is converted to GBK
// because that is how the view compares and returns text.
Row ledgerRow(const char* csx, int year, int month, const char* supplier, const char* name,
              const char* balance, const char* debit, const char* credit) {
    return {Value(csx),
            Value(std::to_string(year)),
            Value(year),
            Value(month),
            Value(supplier),
            Value(gbk(name)),
            Value(money(balance)),
            Value(money(debit)),
            Value(money(credit))};
}

// The six retrieval arguments, matched to the layout's parameters by position; index 2, for
// example, reaches the database as as_dm2. A list of another length makes the retrieval fail
// before the database is called.
const std::vector<Value> kArgs = {Value("1"),      Value("001"),    Value("999"),
                                  Value("202401"), Value("202412"), Value("0")};

// Fixture with both ledger layouts registered and a view on the screen layout, already connected
// to the fake database. Database errors are collected in a vector, so a test can count the reports
// as well as read them. The member order matters: the view is built from the catalog and holds a
// pointer to the transaction, so both are declared before it and destroyed after it.
class LedgerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(catalog.add(testing::ledgerScreen()), "");
        ASSERT_EQ(catalog.add(testing::ledgerPrint()), "");
        screen.setTransObject(&db);
        ASSERT_TRUE(screen.setDataObject("ledger"));
        screen.onDbError = [this](const DbStatus& s) { errors.push_back(s); };
    }
    // Turns a column name into its grid index, which counts from 0 while rows count from 1. An
    // unknown name records a test failure and gives -1, and the calling test carries on.
    int column(const DataView& dv, const std::string& name) {
        const GridModel& g = dv.grid();
        for (int c = 0; c < g.columnCount(); ++c)
            if (g.columnName(c) == name) return c;
        ADD_FAILURE() << "no column " << name;
        return -1;
    }
    // The text as the grid displays it, after formatting and visibility, which can differ from
    // what the getItem calls return for the same row and column.
    std::string cell(const DataView& dv, long row, const std::string& name) {
        return utf8(dv.grid().cell(row, column(dv, name)));
    }

    Catalog catalog;
    FakeTransaction db;
    DataView screen{catalog};
    std::vector<DbStatus> errors;
};

TEST_F(LedgerTest, CounterOnNoRowsReadsZeroOfZeroAndFollowsTheCurrentRow) {
    // The fake has no entry for the procedure yet, and this counts as a successful retrieval of 0
    // rows, not as the -1 of a failure. The current row is then 0, which is no row, and the
    // counter reads 0/0.
    EXPECT_EQ(screen.retrieve(kArgs), 0);
    EXPECT_EQ(screen.getRow(), 0);
    ASSERT_TRUE(screen.grid().hasFooter());
    EXPECT_EQ(utf8(screen.grid().footer(0)), "记录数0/0");

    db.results["pr_ledger"] = {ledgerRow("1", 2024, 1, "001", "甲", "0", "10.00", "5.00"),
                               ledgerRow("1", 2024, 2, "001", "甲", "0", "10.00", "5.00"),
                               ledgerRow("1", 2024, 3, "001", "甲", "0", "10.00", "5.00")};
    EXPECT_EQ(screen.retrieve(kArgs), 3);
    EXPECT_EQ(utf8(screen.grid().footer(0)), "记录数1/3");
    ASSERT_TRUE(screen.setRow(2));
    EXPECT_EQ(utf8(screen.grid().footer(0)), "记录数2/3");
    // Row 4 lies past the three rows, so the move is refused.
    EXPECT_FALSE(screen.setRow(4));
}

TEST_F(LedgerTest, CumulativeSumsRestartAtEachSupplierInRowOrder) {
    // Delivered out of order: the view's sort puts each supplier's months together first.
    db.results["pr_ledger"] = {ledgerRow("1", 2024, 2, "002", "乙", "0", "7.00", "1.00"),
                               ledgerRow("1", 2024, 1, "001", "甲", "0", "10.00", "4.00"),
                               ledgerRow("1", 2024, 2, "001", "甲", "0", "20.00", "6.00"),
                               ledgerRow("1", 2024, 1, "002", "乙", "0", "3.00", "1.00")};
    // Sorted, the debits run 10 and 20 for 001, then 3 and 7 for 002. The running sums are
    // therefore 10, 30, 3, 10: the third row starts again at 3 instead of going on to 33.
    ASSERT_EQ(screen.retrieve(kArgs), 4);
    std::vector<std::string> suppliers, debitSums, creditSums;
    for (long r = 1; r <= 4; ++r) {
        suppliers.push_back(*screen.getItemString(r, "cdwdm"));
        debitSums.push_back(screen.getItemDecimal(r, "njfjehj")->toString());
        // The upper-case name finds the same column as the lower-case one would, so item names are
        // looked up without regard to case.
        creditSums.push_back(screen.getItemDecimal(r, "NDFJEHJ")->toString());
    }
    EXPECT_EQ(suppliers, (std::vector<std::string>{"001", "001", "002", "002"}));
    EXPECT_EQ(debitSums, (std::vector<std::string>{"10.00", "30.00", "3.00", "10.00"}));
    EXPECT_EQ(creditSums, (std::vector<std::string>{"4.00", "10.00", "1.00", "2.00"}));
    // Yearly rate: njfjehj / ndfjehj on csx '1' rows.
    EXPECT_DOUBLE_EQ(*screen.getItemNumber(2, "compute_3"), 3.0);
    // Row 2 has running sums 30.00 over 10.00, giving 3. Row 4 has 10.00 over 2.00, giving 5.
    EXPECT_DOUBLE_EQ(*screen.getItemNumber(4, "compute_3"), 5.0);
}

TEST(Aggregates, CumulativeAndGroupSumsMatchANaiveSumOverLongAndShortGroups) {
    Catalog catalog;
    ViewDef v = testing::ledgerScreen();
    // Two items are added to the standard layout: a group total that is the same on each row of a
    // supplier, and a running sum over all rows whose argument is an expression instead of a bare
    // column.
    v.detail.push_back(testing::computed("", "grouptotal", "sum(ndfje for group 1)"));
    v.detail.push_back(testing::computed("", "running", "cumulativeSum(njfje * 2 for all)"));
    ASSERT_EQ(catalog.add(v), "");
    FakeTransaction db;
    std::vector<Row> rows;
    // 394 rows in groups of very different length, one of them a single row. They are listed in
    // supplier order with rising year and month, so the view's sort leaves them in place and the
    // loops below can walk the same order.
    const std::vector<std::pair<const char*, int>> groups = {
        {"001", 200}, {"002", 1}, {"003", 63}, {"004", 130}};
    for (const auto& [supplier, count] : groups)
        for (int i = 0; i < count; ++i) {
            Row r = ledgerRow("1", 2000 + i / 12, 1 + i % 12, supplier, "甲", "0", "0", "0");
            // An amount is built from whole units and a number of decimal places: i = 0 gives 0.01
            // and i = 5 gives 0.16. The credit on the next line has one place, so i = 5 gives 0.5.
            r[7] = Value(Decimal(i * 3 + 1, 2));
            r[8] = Value(Decimal(i % 7, 1));  // another scale than the debit
            rows.push_back(r);
        }
    db.results["pr_ledger"] = rows;
    DataView dv(catalog);
    dv.setDataObject("ledger");
    dv.setTransObject(&db);
    ASSERT_EQ(dv.retrieve(kArgs), static_cast<long>(rows.size()));
    long row = 1;
    Decimal running;
    for (const auto& [supplier, count] : groups) {
        // The whole group's credit is added up before its rows are checked, since the first row of
        // a group must already show the full total. The debit starts from zero for each supplier,
        // while the running sum declared outside the loop carries on across them.
        Decimal groupCredit;
        for (int i = 0; i < count; ++i) groupCredit += Decimal(i % 7, 1);
        Decimal debit;
        for (int i = 0; i < count; ++i, ++row) {
            debit += Decimal(i * 3 + 1, 2);
            running += Decimal((i * 3 + 1) * 2, 2);
            ASSERT_EQ(*dv.getItemDecimal(row, "njfjehj"), debit) << "row " << row;
            ASSERT_EQ(*dv.getItemDecimal(row, "grouptotal"), groupCredit) << "row " << row;
            ASSERT_EQ(*dv.getItemDecimal(row, "running"), running) << "row " << row;
        }
    }
}

// A row's running sum and group sum are its group's in the data's own order, whatever order the
// rows are shown in: rows that arrive out of order, long groups (past the stored checkpoints), a sort
// by an amount and a filter that hides rows before the ones it keeps. Group 2 (a year) ends where
// group 1 (a supplier) does, even when both suppliers' rows carry the same year.
TEST(Aggregates, RunningAndGroupSumsFollowTheDataOrderWhateverTheSortOrFilter) {
    Catalog catalog;
    ViewDef v = testing::ledgerScreen();
    // The second group level is nested in the first, so a yearly sum has to restart when either
    // the supplier or the year changes.
    v.groups = {"cdwdm", "njzn1"};
    v.detail.push_back(testing::computed("", "grouptotal", "sum(ndfje for group 1)"));
    v.detail.push_back(testing::computed("", "yearly", "cumulativeSum(njfje for group 2)"));
    ASSERT_EQ(catalog.add(v), "");
    FakeTransaction db;
    std::vector<Row> rows;
    for (const char* supplier : {"002", "001"})
        for (int i = 150; i-- > 0;) {
            // 001 ends with 2001 and 002 begins with it.
            const int year = supplier[2] == '1' ? 2001 : 2001 + i / 100;
            Row r = ledgerRow("1", year, 1, supplier, "甲", "0", "0", "0");
            r[3] = Value(i);  // a month number of its own, so every row has a key
            // Scatters the debits between 0.01 and 1.01, so that sorting by debit mixes suppliers
            // and years thoroughly. Amounts repeat once i passes 100, as i = 0 and i = 101 both
            // give 0.01, and the other sort keys settle those ties.
            r[7] = Value(Decimal((i * 37) % 101 + 1, 2));
            r[8] = Value(Decimal(i % 7, 1));
            rows.push_back(r);
        }
    db.results["pr_ledger"] = rows;
    DataView dv(catalog);
    dv.setDataObject("ledger");
    dv.setTransObject(&db);
    ASSERT_EQ(dv.retrieve(kArgs), 300);
    // The figures a plain walk over the view's own order gives, by supplier and month number.
    std::map<std::pair<std::string, long>, std::pair<Decimal, Decimal>> expected;
    // Works the figures out by brute force from plain column values, without using the computed
    // items under test. It must run before any sort or filter, because the condition q <= r relies
    // on row numbers still being in the data's order.
    for (long r = 1; r <= dv.rowCount(); ++r) {
        const auto key = std::make_pair(*dv.getItemString(r, "cdwdm"), *dv.getItemNumber(r, "njzy"));
        Decimal yearly, total;
        for (long q = 1; q <= dv.rowCount(); ++q) {
            if (*dv.getItemString(q, "cdwdm") != key.first) continue;
            total += *dv.getItemDecimal(q, "ndfje");
            if (q <= r && *dv.getItemString(q, "njzn1") == *dv.getItemString(r, "njzn1"))
                yearly += *dv.getItemDecimal(q, "njfje");
        }
        expected[key] = {yearly, total};
    }
    // Looks each visible row up by supplier and month number, so its place on the screen does not
    // matter. A failed assertion in here leaves only this function, not the test.
    auto expectRowsKeepTheirFigures = [&](const char* after) {
        for (long r = 1; r <= dv.rowCount(); ++r) {
            const auto key = std::make_pair(*dv.getItemString(r, "cdwdm"), *dv.getItemNumber(r, "njzy"));
            ASSERT_EQ(*dv.getItemDecimal(r, "yearly"), expected[key].first) << after << " row " << r;
            ASSERT_EQ(*dv.getItemDecimal(r, "grouptotal"), expected[key].second) << after << " row " << r;
        }
    };
    expectRowsKeepTheirFigures("retrieved");
    // The first row in data order opens its group, so its running sum is its own debit.
    ASSERT_EQ(dv.getItemDecimal(1, "yearly"), dv.getItemDecimal(1, "njfje"));
    ASSERT_EQ(dv.setSort("njfje D, cdwdm D, njzy A").str(), "");
    expectRowsKeepTheirFigures("sorted");
    ASSERT_EQ(dv.setFilter("njzy > 70").str(), "");
    // Month numbers 71 to 149 pass, 79 for each of the two suppliers, which makes 158.
    ASSERT_EQ(dv.rowCount(), 158);
    // The hidden rows 0 to 70 still count in the running and group sums, so the figures must equal
    // those taken before the filter.
    expectRowsKeepTheirFigures("filtered");
    // A total counts the rows shown.
    Decimal shown;
    for (long r = 1; r <= dv.rowCount(); ++r) shown += *dv.getItemDecimal(r, "ndfje");
    // Unlike the group figures, the summary line follows the filter: it must equal the credits of
    // the 158 visible rows added up here.
    EXPECT_EQ(utf8(dv.grid().summary(5)), formatValue(Value(shown), "###,###,###,##0.00"));
}

// A filter in force while rows arrive reads each row's group figures over its whole group in the
// data's order, though the rows arrive with the groups mixed.
TEST(Aggregates, AFilterOnGroupFiguresHoldsForRowsThatArriveOutOfOrder) {
    Catalog catalog;
    ViewDef v = testing::ledgerScreen();
    v.detail.push_back(testing::computed("", "grouptotal", "sum(ndfje for group 1)"));
    ASSERT_EQ(catalog.add(v), "");
    FakeTransaction db;
    db.results["pr_ledger"] = {ledgerRow("1", 2024, 1, "001", "甲", "0", "0", "4.00"),
                               ledgerRow("1", 2024, 1, "002", "乙", "0", "0", "1.00"),
                               ledgerRow("1", 2024, 2, "001", "甲", "0", "0", "4.00"),
                               ledgerRow("1", 2024, 2, "002", "乙", "0", "0", "1.00")};
    DataView dv(catalog);
    dv.setDataObject("ledger");
    dv.setTransObject(&db);
    // The filter is set before there are any rows. Supplier 001 totals 8.00 and passes, 002 totals
    // 2.00 and does not. Tested against a total of only the rows read so far, the first 001 row
    // would have had 4.00 and been dropped.
    ASSERT_EQ(dv.setFilter("grouptotal > 5").str(), "");
    ASSERT_EQ(dv.retrieve(kArgs), 2);
    EXPECT_EQ(dv.getItemString(1, "cdwdm"), "001");
    EXPECT_EQ(dv.getItemString(2, "cdwdm"), "001");
    EXPECT_EQ(dv.getItemDecimal(2, "grouptotal"), money("8.00"));
}

TEST(Aggregates, ATotalBeyondWhatAnAmountHoldsIsAnOverflowShownAsSuchNeverAFigure) {
    Catalog catalog;
    ViewDef v = testing::ledgerScreen();
    v.detail.push_back(testing::computed("", "doubled", "sum(njfje * 2 for all)"));
    ASSERT_EQ(catalog.add(v), "");
    // Exact while the mantissa holds the total, whatever its places; an overflow past it.
    struct Case {
        std::int64_t units;
        int scale;
        const char* total;    // sum(njfje for all) and the running sum on the last row
        const char* doubled;  // sum(njfje * 2 for all), through the evaluated argument
    };
    // The limit is that of a signed 64-bit mantissa, about 9.22e18. Two times 4e18 is 8e18 and
    // fits, which at two places reads 80000000000000000.00. Doubling each row first gives 8e18
    // apiece and 1.6e19 together, which does not fit. Two times 9e18 overflows with or without
    // decimal places.
    const Case cases[] = {
        {4'000'000'000'000'000'000, 2, "80000000000000000.00", "overflow"},
        {9'000'000'000'000'000'000, 2, "overflow", "overflow"},
        {9'000'000'000'000'000'000, 0, "overflow", "overflow"},
    };
    for (const Case& c : cases) {
        FakeTransaction db;
        Row r = ledgerRow("1", 2024, 1, "001", "甲", "0", "0", "0");
        r[7] = Value(Decimal(c.units, c.scale));
        db.results["pr_ledger"] = {r, r};
        // Gives the copied row a later month, so that the two rows differ and the order by month
        // is definite; the running sum is read from row 2.
        db.results["pr_ledger"][1][3] = Value(2);
        DataView dv(catalog);
        dv.setDataObject("ledger");
        dv.setTransObject(&db);
        ASSERT_EQ(dv.retrieve(kArgs), 2);
        const Decimal total = *dv.getItemDecimal(1, "compute_5");
        EXPECT_EQ(total.toString(), c.total) << c.scale;
        EXPECT_EQ(dv.getItemDecimal(2, "njfjehj")->toString(), c.total) << c.scale;
        EXPECT_EQ(dv.getItemDecimal(1, "doubled")->toString(), c.doubled) << c.scale;
        // An overflowed amount stays recognisable as one, and formatting it yields a word in place
        // of digits, so it cannot be mistaken for a figure.
        if (total.isOverflow()) {
            EXPECT_EQ(utf8(formatValue(Value(total), "###,###,###,##0.00")), "溢出");
        }
    }
}

TEST_F(LedgerTest, ZeroDivisorLeavesTheRateEmptyAndEverythingElseAsUsual) {
    db.results["pr_ledger"] = {ledgerRow("3", 2024, 1, "001", "甲", "-5.00", "10.00", "0.00"),
                               ledgerRow("3", 2024, 2, "001", "甲", "1234.50", "5.00", "2.50")};
    ASSERT_EQ(screen.retrieve(kArgs), 2);
    // Row 1 divides 10.00 by 0.00. The value itself is null, not merely blank on display, and the
    // other cells of the row are formatted as usual.
    EXPECT_EQ(cell(screen, 1, "compute_2"), "");
    EXPECT_TRUE(screen.getItem(1, "compute_2").isNull());
    EXPECT_EQ(cell(screen, 1, "njfje"), "10.00");
    EXPECT_EQ(cell(screen, 1, "ndfje"), "0.00");
    EXPECT_EQ(cell(screen, 1, "nqmye"), "-5.00");
    // 5.00 over 2.50 is 2, shown by the percent format as 200.00%.
    EXPECT_EQ(cell(screen, 2, "compute_2"), "200.00%");
    EXPECT_EQ(cell(screen, 2, "nqmye"), "1,234.50");
    EXPECT_EQ(utf8(screen.grid().summary(column(screen, "njfje"))), "15.00");
    EXPECT_EQ(utf8(screen.grid().summary(column(screen, "ndfje"))), "2.50");
    EXPECT_EQ(utf8(screen.grid().summary(0)), "合计");
    // The balance column has no total defined, so its summary cell is empty text and not a zero.
    EXPECT_EQ(screen.grid().summary(column(screen, "nqmye")), "");
}

TEST_F(LedgerTest, VisibilityExpressionsHideMonthZeroAndTheYearlyRateWhereTheyAreFalse) {
    db.results["pr_ledger"] = {ledgerRow("1", 2024, 0, "001", "甲", "0", "10.00", "5.00"),
                               ledgerRow("1", 2024, 1, "001", "甲", "0", "10.00", "5.00"),
                               ledgerRow("3", 2024, 2, "001", "甲", "0", "10.00", "5.00"),
                               ledgerRow("3", 2024, 3, "001", "甲", "0", "0.00", "5.00")};
    ASSERT_EQ(screen.retrieve(kArgs), 4);
    // Only the display is suppressed by a visibility expression. Row 1 has month 0 and shows
    // nothing, while month 1 in row 2 appears as usual.
    EXPECT_EQ(cell(screen, 1, "njzy"), "");
    EXPECT_EQ(cell(screen, 2, "njzy"), "1");
    // Screen: shown only where csx is neither '1' nor '2' and the monthly rate is not 0.
    EXPECT_EQ(cell(screen, 2, "compute_3"), "");
    // Row 3 passes the visibility test because its monthly rate is 10.00 over 5.00. The yearly
    // rate is computed for csx '1' rows, so here it is 0 and appears as 0.00%. Row 4 has a debit
    // of 0, hence a monthly rate of 0, and is hidden.
    EXPECT_EQ(cell(screen, 3, "compute_3"), "0.00%");
    EXPECT_EQ(cell(screen, 4, "compute_3"), "");
    // The hidden cumulative column keeps its label and shows nothing.
    EXPECT_EQ(utf8(screen.grid().header(column(screen, "njfjehj"))), "月回收率");
    EXPECT_EQ(cell(screen, 2, "njfjehj"), "");

    DataView print(catalog);
    ASSERT_TRUE(print.setDataObject("ledger_print"));
    ASSERT_EQ(screen.shareData(print), 1);
    // Print: the yearly rate shows only on csx '1' rows with a non-zero value.
    EXPECT_EQ(cell(print, 1, "compute_6"), "50.00%");
    EXPECT_EQ(cell(print, 2, "compute_6"), "50.00%");
    EXPECT_EQ(cell(print, 3, "compute_6"), "");
    EXPECT_EQ(cell(print, 1, "nkjy"), "");
    EXPECT_EQ(cell(print, 4, "compute_5"), "");  // debit 0: the print's monthly rate is empty
}

TEST_F(LedgerTest, SharedRowsAreSeenByPositionAndFollowNewRetrievals) {
    db.results["pr_ledger"] = {ledgerRow("1", 2024, 5, "001", "甲", "1.00", "2.00", "3.00")};
    ASSERT_EQ(screen.retrieve(kArgs), 1);
    DataView print(catalog);
    ASSERT_TRUE(print.setDataObject("ledger_print"));
    ASSERT_EQ(screen.shareData(print), 1);
    EXPECT_EQ(print.rowCount(), 1);
    // The two layouts name this column differently, njzy here and nkjy there, and sharing pairs
    // the columns by position alone.
    EXPECT_EQ(print.getItem(1, "nkjy"), screen.getItem(1, "njzy"));
    EXPECT_EQ(*print.getItemString(1, "nkjn1"), "2024");

    db.results["pr_ledger"] = {ledgerRow("1", 2023, 1, "001", "甲", "0", "1.00", "1.00"),
                               ledgerRow("1", 2023, 2, "001", "甲", "0", "1.00", "1.00")};
    ASSERT_EQ(screen.retrieve(kArgs), 2);
    // The print view did not retrieve anything itself. Sharing is a lasting link, so a retrieval
    // in the owner replaces the rows here too, sets the current row to 1 and recomputes this
    // layout's own running sums: 1.00 + 1.00 is 2.00.
    EXPECT_EQ(print.rowCount(), 2);
    EXPECT_EQ(print.getRow(), 1);
    EXPECT_EQ(*print.getItemString(2, "nkjn1"), "2023");
    EXPECT_EQ(print.getItemDecimal(2, "njfjehj")->toString(), "2.00");
    EXPECT_EQ(utf8(print.grid().summary(print.grid().columnCount() - 5)), "2.00");

    // A cell set in one control is the other's too.
    const std::string open = repeat("\xFE\xA0", 6);
    ASSERT_TRUE(screen.setItem(1, "cgysmc", Value(open)));
    EXPECT_EQ(*print.getItemString(1, "cgysmc"), open);
}

TEST_F(LedgerTest, PrintGoesThroughOnPrintAndPrintsNothingWithoutIt) {
    // With no print handler set, the call reports failure. With one set, the handler receives the
    // view and the flag, and its return value becomes the result of the call.
    EXPECT_FALSE(screen.print(true));
    bool cancelDialog = false;
    screen.onPrint = [&](DataView& dv, bool showCancel) {
        cancelDialog = showCancel;
        return &dv == &screen;
    };
    EXPECT_TRUE(screen.print(true));
    EXPECT_TRUE(cancelDialog);
}

TEST(ShareData, RefusesLayoutsThatDifferInCountOrType) {
    Catalog catalog;
    ViewDef a = testing::ledgerScreen();
    ViewDef b = a;
    b.name = "fewer";
    // Drops the last column, so everything that might refer to it must go as well: the catalog
    // refuses a layout whose items, sort keys or expressions name an unknown column.
    b.columns.pop_back();
    b.detail.clear();
    b.summary.clear();
    b.footer.clear();
    b.sort.clear();
    b.groups.clear();
    ViewDef c = b;
    c.name = "other_type";
    // Puts the dropped column back under its old name but with another type. The count matches
    // again, so the type alone is what makes sharing fail.
    c.columns.push_back({"ndfje", ValueType::Number, 0});
    ASSERT_EQ(catalog.add(a), "");
    ASSERT_EQ(catalog.add(b), "");
    ASSERT_EQ(catalog.add(c), "");
    DataView p(catalog), q(catalog), r(catalog);
    p.setDataObject("ledger");
    q.setDataObject("fewer");
    r.setDataObject("other_type");
    EXPECT_EQ(p.shareData(q), -1);
    EXPECT_EQ(p.shareData(r), -1);
    // A view cannot share with itself either.
    EXPECT_EQ(p.shareData(p), -1);
}

TEST_F(LedgerTest, OpenRangeBytesReachTheDatabaseAndComeBackUnchanged) {
    // Twelve bytes that must travel as they are. Any conversion or trimming on the way to the
    // database or back would change the range the query selects.
    const std::string open = repeat("\xFE\xA0", 6);
    std::vector<Value> args = kArgs;
    args[2] = Value(open);
    db.results["pr_ledger"] = {ledgerRow("1", 2024, 1, "001", "甲", "0", "1.00", "1.00")};
    ASSERT_EQ(screen.retrieve(args), 1);
    ASSERT_EQ(db.lastStatement, "pr_ledger");
    ASSERT_EQ(db.lastParams.size(), 6u);
    EXPECT_EQ(db.lastParams[2].name, "as_dm2");
    EXPECT_EQ(db.lastParams[2].value, Value(open));
    EXPECT_EQ(db.lastParams[0].name, "as_dx1");

    ASSERT_TRUE(screen.setItem(1, "cdwdm", Value(open)));
    EXPECT_EQ(*screen.getItemString(1, "cdwdm"), open);
    // The grid returns the raw GBK bytes, so this comparison uses no UTF-8 conversion.
    EXPECT_EQ(screen.grid().cell(1, column(screen, "cdwdm")), open);
    // Setting a cell marks that cell and its row as modified, while the untouched csx cell keeps
    // its state. An empty column name asks for the status of the row as a whole.
    EXPECT_EQ(screen.getItemStatus(1, "cdwdm"), ItemStatus::DataModified);
    EXPECT_EQ(screen.getItemStatus(1, "csx"), ItemStatus::NotModified);
    EXPECT_EQ(screen.getItemStatus(1, ""), ItemStatus::DataModified);
}

TEST_F(LedgerTest, TextComparesAndSortsInGbkByteOrder) {
    db.results["pr_ledger"] = {ledgerRow("1", 2024, 1, "001", "一级", "0", "1.00", "1.00"),
                               ledgerRow("1", 2024, 2, "001", "临时", "0", "1.00", "1.00"),
                               ledgerRow("1", 2024, 3, "001", "", "0", "1.00", "1.00")};
    // Replaces the empty name with raw bytes that sort after both Chinese names, which puts this
    // row last in ascending order and outside the range filter further down.
    db.results["pr_ledger"][2][5] = Value("\xFE\xA0");
    ASSERT_EQ(screen.retrieve(kArgs), 3);
    ASSERT_EQ(utf8(screen.setSort("cgysmc A")), "");
    // In GBK 临 comes before 一, whereas by Unicode code point 一 comes first. A comparison made on
    // converted text would swap these two rows.
    EXPECT_EQ(utf8(*screen.getItemString(1, "cgysmc")), "临时");
    EXPECT_EQ(utf8(*screen.getItemString(2, "cgysmc")), "一级");
    // Lower-case direction letters are accepted like the upper-case ones.
    ASSERT_EQ(utf8(screen.setSort("cgysmc d, njzy a")), "");
    EXPECT_EQ(utf8(*screen.getItemString(3, "cgysmc")), "临时");

    // The literals inside the filter must be GBK as well, since they are compared byte by byte
    // with the stored names. Both bounds are inclusive, which leaves two rows.
    ASSERT_EQ(utf8(screen.setFilter("cgysmc >= '临时' and cgysmc <= '一级'"_gbk)), "");
    EXPECT_EQ(screen.rowCount(), 2);
    ASSERT_EQ(utf8(screen.setFilter("")), "");
    EXPECT_EQ(screen.rowCount(), 3);
}

TEST_F(LedgerTest, DescendingKeysHoldForArrivingRowsAndEverySortStartsFromTheArrivalOrder) {
    // The names in their present row order, which is how the checks below read the sort result.
    auto names = [&] {
        std::vector<std::string> out;
        for (long r = 1; r <= screen.rowCount(); ++r) out.push_back(utf8(*screen.getItemString(r, "cgysmc")));
        return out;
    };
    // Replaces the stored result with these rows and retrieves again. Supplier and year are the
    // same throughout, so only name, month and debit can tell the rows apart.
    auto arriving = [&](std::vector<std::tuple<const char*, int, const char*>> rows) {
        db.results["pr_ledger"].clear();
        for (const auto& [name, month, debit] : rows)
            db.results["pr_ledger"].push_back(ledgerRow("1", 2024, month, "001", name, "0", debit, "0.00"));
        return screen.retrieve(kArgs);
    };
    // By the debit descending: rows arriving ascending are turned round, rows arriving in the order
    // stay, and rows of equal debit keep the order they came in.
    ASSERT_EQ(utf8(screen.setSort("njfje D")), "");
    ASSERT_EQ(arriving({{"甲", 1, "1.00"}, {"乙", 2, "2.00"}, {"丙", 3, "3.00"}}), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"丙", "乙", "甲"}));
    ASSERT_EQ(arriving({{"丙", 1, "3.00"}, {"乙", 2, "2.00"}, {"甲", 3, "1.00"}}), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"丙", "乙", "甲"}));
    ASSERT_EQ(arriving({{"甲", 1, "2.00"}, {"乙", 2, "1.00"}, {"丙", 3, "2.00"}}), 3);
    // 甲 and 丙 tie at 2.00 and keep their arrival order, with 乙 at 1.00 last. Turning an ascending
    // stable sort round would have put 丙 before 甲.
    EXPECT_EQ(names(), (std::vector<std::string>{"甲", "丙", "乙"}));

    // Each sort starts from the arrival order, not from the sort before it: after the names
    // descending (GBK: 乙 > 甲 > 丙), the months ascending keep 丙 before 甲 as they arrived.
    ASSERT_EQ(arriving({{"丙", 1, "1.00"}, {"乙", 2, "1.00"}, {"甲", 1, "1.00"}}), 3);
    ASSERT_EQ(utf8(screen.setSort("cgysmc D")), "");
    EXPECT_EQ(names(), (std::vector<std::string>{"乙", "甲", "丙"}));
    ASSERT_EQ(utf8(screen.setSort("njzy A")), "");
    // 丙 and 甲 both have month 1. Had this sort worked on the result of the previous one, 甲 would
    // have stayed ahead of 丙.
    EXPECT_EQ(names(), (std::vector<std::string>{"丙", "甲", "乙"}));
}

TEST_F(LedgerTest, SortAndFilterErrorsKeepTheRows) {
    db.results["pr_ledger"] = {ledgerRow("1", 2024, 1, "001", "甲", "0", "1.00", "1.00"),
                               ledgerRow("1", 2024, 2, "002", "乙", "0", "1.00", "1.00")};
    ASSERT_EQ(screen.retrieve(kArgs), 2);
    // Four kinds of bad input: an unknown column, an unknown direction, an incomplete expression
    // and an unknown name in a filter. Each returns a message, and the rows and their order stay
    // as they were.
    EXPECT_NE(utf8(screen.setSort("nosuch A")), "");
    EXPECT_NE(utf8(screen.setSort("cdwdm X")), "");
    EXPECT_NE(utf8(screen.setFilter("cdwdm = ")), "");
    EXPECT_NE(utf8(screen.setFilter("nosuch = 1")), "");
    EXPECT_EQ(screen.rowCount(), 2);
    EXPECT_EQ(*screen.getItemString(1, "cdwdm"), "001");
    ASSERT_EQ(utf8(screen.setFilter("cdwdm = '002'")), "");
    EXPECT_EQ(screen.rowCount(), 1);
    // The count covers the rows that pass the filter, and the suffix tells the reader that others
    // are hidden.
    EXPECT_EQ(utf8(screen.grid().footer(0)), "记录数1/1（已筛选）");
    EXPECT_EQ(utf8(screen.grid().summary(column(screen, "njfje"))), "1.00");
    // The filter holds for the rows of a new retrieval too, and says so until it is cleared.
    db.results["pr_ledger"].push_back(ledgerRow("1", 2024, 3, "002", "乙", "0", "2.50", "1.00"));
    // Three rows arrive and the two of supplier 002 pass, so the total is 1.00 + 2.50 = 3.50.
    ASSERT_EQ(screen.retrieve(kArgs), 2);
    EXPECT_TRUE(screen.isFiltered());
    EXPECT_EQ(utf8(screen.grid().footer(0)), "记录数1/2（已筛选）");
    EXPECT_EQ(utf8(screen.grid().summary(column(screen, "njfje"))), "3.50");
    ASSERT_EQ(utf8(screen.setFilter("")), "");
    EXPECT_EQ(screen.rowCount(), 3);
    EXPECT_EQ(utf8(screen.grid().footer(0)), "记录数1/3");
}

TEST_F(LedgerTest, AFailedRetrievalLeavesNoRowOfTheEarlierOneAndTheNextOneWorks) {
    const std::vector<Row> earlier = {ledgerRow("1", 2024, 1, "001", "甲", "0", "1.00", "1.00"),
                                      ledgerRow("1", 2024, 2, "001", "甲", "0", "2.00", "1.00"),
                                      ledgerRow("1", 2024, 3, "001", "甲", "0", "4.00", "1.00")};
    const DbStatus lost{-1, "对象名 'pr_ledger' 无效。"_gbk_text};
    DataView print(catalog);
    ASSERT_TRUE(print.setDataObject("ledger"));
    // Refused at once, and broken off after some rows arrived: neither leaves an earlier row.
    for (long arrived : {-1L, 0L, 2L}) {
        db.failures.clear();
        db.breaks.clear();
        db.results["pr_ledger"] = earlier;
        ASSERT_EQ(screen.retrieve(kArgs), 3);
        ASSERT_EQ(screen.shareData(print), 1);
        // Emptied in each pass, so that the check for exactly one report concerns only the failing
        // retrieval below.
        errors.clear();
        if (arrived < 0)
            db.failures["pr_ledger"] = lost;
        else
            db.breaks["pr_ledger"] = {arrived, lost};
        EXPECT_EQ(screen.retrieve(kArgs), -1) << arrived;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(utf8(errors[0].text), "对象名 'pr_ledger' 无效。");
        EXPECT_EQ(screen.lastError().code, -1);
        // Both the view that retrieved and the one sharing its rows must be empty. Partly
        // delivered rows are dropped too, unlike after a cancellation, where the rows read so far
        // are kept.
        for (const DataView* dv :
             {static_cast<const DataView*>(&screen), static_cast<const DataView*>(&print)}) {
            EXPECT_EQ(dv->rowCount(), 0) << arrived;
            EXPECT_EQ(dv->getRow(), 0);
        }
        EXPECT_EQ(utf8(screen.grid().footer(0)), "记录数0/0");
        EXPECT_EQ(utf8(screen.grid().summary(column(screen, "njfje"))), "0.00");
        // Reading a row that does not exist gives an empty result, not a zero amount.
        EXPECT_FALSE(screen.getItemDecimal(1, "njfje"));
    }
    // The refusals were already cleared at the start of the last pass, so only the breaks are left
    // to remove.
    db.breaks.clear();
    db.results["pr_ledger"] = {earlier[2]};
    EXPECT_EQ(screen.retrieve(kArgs), 1);
    EXPECT_EQ(screen.lastError().code, 0);
    // The link between the two views survives the failures: the print view shows the new row's
    // 4.00 without being shared again.
    EXPECT_EQ(utf8(print.grid().summary(column(print, "njfje"))), "4.00");
}

TEST(Retrieve, WithoutTransactionOrWithWrongArgumentsFailsWithAClearText) {
    Catalog catalog;
    ASSERT_EQ(catalog.add(testing::ledgerScreen()), "");
    DataView dv(catalog);
    std::vector<std::string> errors;
    dv.onDbError = [&](const DbStatus& s) { errors.push_back(utf8(s.text).str()); };
    // Three failures in turn: no layout, no transaction, and one argument where six are needed.
    // Each is reported through the error handler as well as by the -1.
    EXPECT_EQ(dv.retrieve(kArgs), -1);  // no view yet
    ASSERT_TRUE(dv.setDataObject("ledger"));
    EXPECT_EQ(dv.retrieve(kArgs), -1);
    FakeTransaction db;
    dv.setTransObject(&db);
    EXPECT_EQ(dv.retrieve({Value("1")}), -1);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[1].find("事务"), std::string::npos);
    EXPECT_NE(errors[2].find("参数"), std::string::npos);
    // The checks run before the database is involved, so the fake never sees a call.
    EXPECT_EQ(db.calls, 0);
}

// Every text of a page, end to end.
std::string pageText(const Page& page) {
    std::string all;
    for (const PageText& t : page.texts) all += utf8(t.text) + "|";
    return all;
}

TEST(Retrieve, ReportsProgressAndMarksTheRowsSoFarPartialWhenCancelled) {
    Catalog catalog;
    ASSERT_EQ(catalog.add(testing::ledgerScreen()), "");
    ASSERT_EQ(catalog.add(testing::ledgerPrint()), "");
    FakeTransaction db;
    std::vector<Row> rows;
    const Row base = ledgerRow("1", 2024, 1, "001", "甲", "0", "1.00", "1.00");
    for (int i = 0; i < 25000; ++i) {
        rows.push_back(base);
        // The months cycle through 1 to 12, so the rows arrive out of the view's order and have to
        // be sorted after reading.
        rows.back()[3] = Value(1 + i % 12);
    }
    db.results["pr_ledger"] = rows;
    DataView dv(catalog);
    dv.setDataObject("ledger");
    dv.setTransObject(&db);
    std::vector<long> seen;
    dv.onProgress = [&](long n) {
        seen.push_back(n);
        return true;
    };
    EXPECT_EQ(dv.retrieve(kArgs), 25000);
    // For this sorted layout progress is reported after every 10000 rows. The final 5000 bring no
    // report, as the end of the read is known from the return value.
    EXPECT_EQ(seen, (std::vector<long>{10000, 20000}));
    EXPECT_FALSE(dv.isPartial());
    DataView print(catalog);
    ASSERT_TRUE(print.setDataObject("ledger_print"));
    ASSERT_EQ(dv.shareData(print), 1);
    std::vector<long> cancelled;
    dv.onCancel = [&](long n) { cancelled.push_back(n); };
    // Returning false from the progress handler cancels the read. The rows read up to then are
    // kept and the return value is their number, not -1.
    dv.onProgress = [](long) { return false; };
    EXPECT_EQ(dv.retrieve(kArgs), 10000);
    EXPECT_EQ(cancelled, std::vector<long>{10000});
    // The sums are worked out for the kept rows as usual: 10000 rows of 1.00 in one supplier.
    EXPECT_EQ(dv.getItemDecimal(10000, "njfjehj")->toString(), "10000.00");
    // Wherever the rows read so far are seen, they say they are not all: counter, totals, pages.
    for (const DataView* v : {static_cast<const DataView*>(&dv), static_cast<const DataView*>(&print)}) {
        EXPECT_TRUE(v->isPartial());
        EXPECT_EQ(utf8(v->stateNote()), "（检索已取消，未读完）");
    }
    EXPECT_EQ(utf8(dv.grid().footer(0)), "记录数1/10000（检索已取消，未读完）");
    EXPECT_EQ(utf8(dv.grid().summary(0)), "合计（检索已取消，未读完）");
    // Taken from the sharing view, so the note must reach printed pages of a view that did not do
    // the reading itself. First and last page are both checked.
    const PageModel pages = print.pages(PageSetup{});
    for (int p : {1, pages.pageCount()})
        EXPECT_NE(pageText(pages.page(p)).find("（检索已取消，未读完）"), std::string::npos) << p;
    // A retrieval read to its end is whole again.
    dv.onProgress = {};
    EXPECT_EQ(dv.retrieve(kArgs), 25000);
    EXPECT_EQ(cancelled.size(), 1u);
    EXPECT_FALSE(print.isPartial());
    EXPECT_EQ(utf8(dv.grid().footer(0)), "记录数1/25000");
    EXPECT_EQ(pageText(print.pages(PageSetup{}).page(1)).find("未读完"), std::string::npos);
}

// Rows the view shows in the order they arrive are shown while the rest are read: those read so far,
// in their final places, with the counter and the totals saying that reading goes on and sort and
// filter waiting. A view whose rows must be sorted shows none of them before the last is read.
TEST(Retrieve, RowsInArrivalOrderAreShownWhileReadAndTheirFiguresWaitForTheEnd) {
    Catalog catalog;
    ViewDef arrival = testing::ledgerScreen();
    arrival.name = "ledger_arrival";
    // With no sort keys, arrival order is the final order, and that is what allows rows to be
    // displayed before the read ends.
    arrival.sort.clear();
    ASSERT_EQ(catalog.add(arrival), "");
    ASSERT_EQ(catalog.add(testing::ledgerScreen()), "");
    FakeTransaction db;
    std::vector<Row> rows;
    for (int i = 0; i < 25000; ++i) {
        rows.push_back(ledgerRow("1", 2024, 1, "001", "甲", "0", "1.00", "1.00"));
        // Codes run from 100000 to 124999, all six digits, so the code states the row's arrival
        // position and text order equals numeric order.
        rows.back()[4] = Value(std::to_string(100000 + i));  // each row's place, in its supplier code
    }
    db.results["pr_ledger"] = rows;
    DataView dv(catalog);
    dv.setTransObject(&db);
    ASSERT_TRUE(dv.setDataObject("ledger_arrival"));
    const int debit = [&] {
        for (int c = 0; c < dv.grid().columnCount(); ++c)
            if (dv.grid().columnName(c) == "njfje") return c;
        return -1;
    }();
    ASSERT_GE(debit, 0);
    // What one progress report could see of the view. It is recorded in the handler and checked
    // after the retrieval, when the view itself has moved on.
    struct Seen {
        long shown;
        bool reading, inPlace;
        std::string footer, total, sortError, filterError;
    };
    std::vector<Seen> seen;
    bool stop = false;
    dv.onProgress = [&](long n) {
        const long shown = dv.rowCount();
        // The members of a braced list are evaluated from left to right, so the footer and the
        // total are read before the sort and filter attempts. Those attempts are expected to be
        // refused; if one succeeded it would change the rows in the middle of the read.
        seen.push_back({shown, dv.isReading(),
                        shown == n && dv.getItemString(1, "cdwdm") == "100000" &&
                            dv.getItemString(shown, "cdwdm") == std::to_string(100000 + shown - 1),
                        utf8(dv.grid().footer(0)), utf8(dv.grid().summary(debit)),
                        utf8(dv.setSort("cdwdm D")).str(), utf8(dv.setFilter("njfje > 0")).str()});
        return !stop;
    };
    EXPECT_EQ(dv.retrieve(kArgs), 25000);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_LE(seen.front().shown, 128) << "the first screen waits for no more rows than it shows";
    for (const Seen& s : seen) {
        EXPECT_GT(s.shown, 0);
        EXPECT_TRUE(s.reading);
        EXPECT_TRUE(s.inPlace) << s.shown;
        EXPECT_EQ(s.footer, "读取中…") << s.shown;
        EXPECT_EQ(s.total, "读取中…") << s.shown;
        EXPECT_NE(s.sortError.find("数据还在读取中，读完后才能排序"), std::string::npos) << s.sortError;
        EXPECT_NE(s.filterError.find("读完后才能筛选"), std::string::npos) << s.filterError;
    }
    EXPECT_FALSE(dv.isReading());
    EXPECT_EQ(utf8(dv.grid().footer(0)), "记录数1/25000");
    EXPECT_EQ(utf8(dv.grid().summary(debit)), "25,000.00");
    EXPECT_EQ(dv.getItemString(25000, "cdwdm"), "124999");
    EXPECT_EQ(dv.setSort("cdwdm D"), GbkText());
    // Once reading has ended the same sort is accepted and brings the last arrival to the top.
    EXPECT_EQ(dv.getItemString(1, "cdwdm"), "124999");

    // Cancelled at the first screen: the rows read stand, marked as today, in the view's order.
    ASSERT_EQ(dv.setSort(""), GbkText());
    seen.clear();
    stop = true;
    long cancelledAt = -1;
    dv.onCancel = [&](long n) { cancelledAt = n; };
    // The handler now stops at its first report, so the return value, the cancel handler's
    // argument and the number of rows shown must all be the same.
    const long kept = dv.retrieve(kArgs);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(kept, seen.front().shown);
    EXPECT_EQ(cancelledAt, kept);
    EXPECT_FALSE(dv.isReading());
    EXPECT_TRUE(dv.isPartial());
    EXPECT_EQ(utf8(dv.grid().footer(0)), "记录数1/" + std::to_string(kept) + "（检索已取消，未读完）");
    EXPECT_EQ(dv.getItemString(kept, "cdwdm"), std::to_string(100000 + kept - 1));

    // Rows that must be sorted, and rows with a share of their group's total: none is shown before
    // the end, the earlier rows stay until then.
    ViewDef share = arrival;
    share.name = "ledger_share";
    // Each row's share needs the group's complete total, which is unknown until the last row has
    // arrived, so this layout cannot show rows early although it has no sort.
    share.detail.push_back(viewdef::computed("占比", "c_share", "njfje / sum(njfje for group 1)", "0.00%"));
    ASSERT_EQ(catalog.add(share), "");
    for (const char* name : {"ledger", "ledger_share"}) {
        DataView whole(catalog);
        whole.setTransObject(&db);
        ASSERT_TRUE(whole.setDataObject(name));
        std::vector<long> shownWhileRead;
        whole.onProgress = [&](long) {
            // Records -1 when the view does not report itself as reading, which here means that no
            // new rows are on display yet. The two entries expected below are thus two progress
            // reports, neither with rows shown.
            shownWhileRead.push_back(whole.isReading() ? whole.rowCount() : -1);
            return true;
        };
        EXPECT_EQ(whole.retrieve(kArgs), 25000);
        EXPECT_EQ(shownWhileRead, (std::vector<long>{-1, -1})) << name;
    }
}

TEST_F(LedgerTest, SelectedRowsFollowTheirRowsAndANewRetrievalClearsThem) {
    db.results["pr_ledger"] = {ledgerRow("1", 2024, 1, "002", "乙", "0", "1.00", "1.00"),
                               ledgerRow("1", 2024, 1, "001", "甲", "0", "1.00", "1.00")};
    ASSERT_EQ(screen.retrieve(kArgs), 2);
    // In the default order supplier 002 is row 2. The selection belongs to the row itself, so
    // after the descending sort it is found at number 1.
    screen.selectRow(2, true);
    EXPECT_TRUE(screen.isRowSelected(2));
    EXPECT_FALSE(screen.isRowSelected(1));
    ASSERT_EQ(utf8(screen.setSort("cdwdm D")), "");
    EXPECT_TRUE(screen.isRowSelected(1));  // the selected row moved to the top
    // Row 0 stands for all rows, for clearing as well as for selecting.
    screen.selectRow(0, false);
    EXPECT_FALSE(screen.isRowSelected(1));
    screen.selectRow(0, true);
    EXPECT_TRUE(screen.isRowSelected(2));
    ASSERT_EQ(screen.retrieve(kArgs), 2);
    EXPECT_FALSE(screen.isRowSelected(1));
    // A number past the last row is simply not selected.
    EXPECT_FALSE(screen.isRowSelected(3));
}

TEST(Retrieve, SortsRowsThatArriveOutOfOrderAnywhereInALargeResult) {
    Catalog catalog;
    ASSERT_EQ(catalog.add(testing::ledgerScreen()), "");
    FakeTransaction db;
    DataView dv(catalog);
    dv.setDataObject("ledger");
    dv.setTransObject(&db);
    // Each pass puts one neighbouring pair out of order in an otherwise sorted result: in the
    // middle at 6000, at 4095 and 4096, and at the very end, where 9998 has no successor and is
    // swapped with 9997.
    for (std::size_t swapAt : {std::size_t{6000}, std::size_t{4095}, std::size_t{9998}}) {
        std::vector<Row> rows;
        for (int i = 0; i < 9999; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%06d", i);
            rows.push_back(ledgerRow("1", 2024, 1, code, "甲", "0", "1.00", "1.00"));
        }
        std::swap(rows[swapAt], rows[swapAt + 1 < rows.size() ? swapAt + 1 : swapAt - 1]);
        db.results["pr_ledger"] = rows;
        ASSERT_EQ(dv.retrieve(kArgs), 9999);
        bool sorted = true;
        for (long r = 2; r <= 9999 && sorted; ++r)
            sorted = *dv.getItemString(r - 1, "cdwdm") < *dv.getItemString(r, "cdwdm");
        EXPECT_TRUE(sorted) << "swapped at " << swapAt;
    }
}

TEST_F(LedgerTest, ModifySetsTextsAndZoomAndAppliesNothingOnError) {
    DataView print(catalog);
    ASSERT_TRUE(print.setDataObject("ledger_print"));
    // One call can carry several assignments separated by blanks. An empty return means that all
    // of them were applied.
    EXPECT_EQ(utf8(print.modify("rq1.text = \"2024.01\"  rq2.text = \"2024.12\"  ckhmc.text = \"" +
                                gbk("甲") + "\"")),
              "");
    EXPECT_EQ(print.objectText("rq1"), "2024.01");
    EXPECT_EQ(print.objectText("RQ2"), "2024.12");
    EXPECT_EQ(utf8(print.modify("rq1.text = \"2023.01\"  rq2.text = \"2023.12\" ")), "");
    EXPECT_EQ(print.objectText("rq1"), "2023.01");
    EXPECT_EQ(utf8(print.modify("datawindow.zoom='80'")), "");
    EXPECT_EQ(print.zoom(), 80);

    // The first assignment is valid on its own, but the unknown object in the second makes the
    // whole call fail, so rq1 must keep 2023.01. The message names the offending word.
    const std::string unknownObject = utf8(print.modify("rq1.text = \"x\"  nosuch.text = \"y\"")).str();
    EXPECT_NE(unknownObject.find("nosuch"), std::string::npos);
    EXPECT_EQ(print.objectText("rq1"), "2023.01");  // nothing applied
    EXPECT_NE(utf8(print.modify("rq1.color = \"1\"")).str().find("color"), std::string::npos);
    EXPECT_NE(utf8(print.modify("datawindow.zom='100'")).str().find("zom"), std::string::npos);
    // Two more refusals: a value without its closing quote, and an attempt to set the text of a
    // computed item.
    EXPECT_NE(utf8(print.modify("rq1.text = \"open")), "");
    EXPECT_NE(utf8(print.modify("compute_1.text = 'x'")), "");
    EXPECT_EQ(print.zoom(), 80);

    // A detail item's heading is its name with _t.
    EXPECT_EQ(utf8(print.modify("cgysmc_t.text='单位'"_gbk)), "");
    // Headings count from 0, so this is the third column. Setting a text directly, as below,
    // reaches the same heading by its name with _t.
    EXPECT_EQ(utf8(print.grid().header(2)), "单位");
    EXPECT_TRUE(print.setObjectText("cgysmc_t", gbk("名称")));
    EXPECT_EQ(utf8(print.grid().header(2)), "名称");
    EXPECT_FALSE(print.setObjectText("nosuch", "x"));
}

TEST_F(LedgerTest, AQuotedModifyValueComesBackWholeWhateverItHolds) {
    DataView print(catalog);
    ASSERT_TRUE(print.setDataObject("ledger_print"));
    // Values that contain quotes, escape signs, line breaks or incomplete characters. Quoting has
    // to carry each of them through the parser and give back the same bytes.
    const std::string values[] = {
        "",
        "ACME\" rq1.text = \"1999.01",  // would set the first month unquoted
        "~",
        "a~\"b'c",
        "\"",
        gbk("甲乙"),
        "\xB0\x7E",            // a GBK character whose trail byte is ~
        gbk("华北") + "\xB0",  // a lead byte without its trail, cut at the column's width
        "\xB0",
        "line\nbreak",
    };
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        // The value sits between two other assignments. If it ended early or ran on past its
        // quote, rq1 or rq2 would come out wrong or the call would return an error.
        ASSERT_EQ(utf8(print.modify("rq1.text = \"2026.01\"  ckhmc.text = " + quotedModifyText(v) +
                                    "  rq2.text = \"2026.12\"")),
                  "");
        EXPECT_EQ(print.objectText("ckhmc"), v);
        EXPECT_EQ(print.objectText("rq1"), "2026.01");
        EXPECT_EQ(print.objectText("rq2"), "2026.12");
    }
}

TEST(InsertRow, AppendsAnEmptyNewRowThatTakesValuesOfItsColumnType) {
    Catalog catalog;
    ViewDef strip;
    strip.name = "strip";
    strip.columns = {
        {"ckhmc", ValueType::Text, 50}, {"ckhdm", ValueType::Text, 20}, {"bs", ValueType::Long, 0}};
    DetailItem name = testing::item("供应商名称", "ckhmc");
    name.edit = EditStyle::DropDown;
    // The view that fills the list, then the column to display, then the column whose value is
    // stored.
    name.dropdown = {"suppliers", "cgysmc", "cgysdm"};
    DetailItem bs = testing::item("", "bs");
    bs.edit = EditStyle::CheckBox;
    bs.checkboxText = "隐藏没有发生额的单位";
    strip.detail = {name, bs};
    ViewDef list;
    list.name = "suppliers";
    list.retrievalKind = RetrievalKind::Select;
    list.retrieval = "SELECT cgysdm, cgysmc FROM sysc12 WHERE cgysdm >= :dm1 AND cgysdm <= :dm2";
    list.args = {{"dm1", ValueType::Text}, {"dm2", ValueType::Text}};
    list.columns = {{"cgysdm", ValueType::Text, 6}, {"cgysmc", ValueType::Text, 50}};
    list.detail = {testing::item("供应商代码", "cgysdm"), testing::item("供应商名称", "cgysmc")};
    ASSERT_EQ(catalog.add(strip), "");
    ASSERT_EQ(catalog.add(list), "");

    DataView dv(catalog);
    ASSERT_TRUE(dv.setDataObject("strip"));
    dv.setReadOnly(true);
    // Position 0 appends, and the result is the number of the new row, which also becomes the
    // current one. Position 5 is refused further down because the view has just one row.
    EXPECT_EQ(dv.insertRow(0), 1);
    EXPECT_EQ(dv.rowCount(), 1);
    EXPECT_EQ(dv.getRow(), 1);
    EXPECT_EQ(dv.getItemStatus(1, ""), ItemStatus::New);
    EXPECT_FALSE(dv.getItemString(1, "ckhmc"));
    EXPECT_TRUE(dv.setItem(1, "bs", Value("1")));  // readonly blocks users, not the window
    // Text assigned to a whole-number column is converted, so "1" is stored as the number 1. The
    // row's status moves from New to NewModified with this first value.
    EXPECT_EQ(dv.getItem(1, "bs"), Value(std::int64_t{1}));
    EXPECT_EQ(dv.getItemStatus(1, ""), ItemStatus::NewModified);
    EXPECT_FALSE(dv.setItem(2, "bs", Value(1)));
    EXPECT_FALSE(dv.setItem(1, "nosuch", Value(1)));
    EXPECT_EQ(dv.insertRow(5), -1);
    EXPECT_EQ(dv.getColumnName(), "ckhmc");

    DataView* child = dv.getChild("ckhmc");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->dataObject(), "suppliers");
    // Asking again returns the same child view, so its transaction and rows persist between calls.
    // A column without a drop-down has no child.
    EXPECT_EQ(dv.getChild("ckhmc"), child);
    EXPECT_EQ(dv.getChild("bs"), nullptr);
    FakeTransaction db;
    // For a layout that retrieves with a SELECT, the fake's results are looked up by the statement
    // text instead of a procedure name.
    db.results[list.retrieval] = {{Value("000001"), Value(gbk("甲公司"))},
                                  {Value("000002"), Value(gbk("乙公司"))}};
    child->setTransObject(&db);
    EXPECT_EQ(child->retrieve({Value(""), Value(repeat("\xFE\xA0", 6))}), 2);
    EXPECT_EQ(db.lastParams[1].value, Value(repeat("\xFE\xA0", 6)));
    // The stored value is the code 000002 and the cell shows the matching name from the child's
    // rows, so the child must be retrieved before the display is checked.
    ASSERT_TRUE(dv.setItem(1, "ckhmc", Value("000002")));
    EXPECT_EQ(utf8(dv.grid().cell(1, 0)), "乙公司");  // the drop-down shows the display column
    EXPECT_EQ(*dv.getItemString(1, "ckhmc"), "000002");
}

TEST(Catalog, RejectsBadDefinitionsWithAClearMessage) {
    // One way to spoil a valid layout and a word that the refusal must contain.
    struct Case {
        const char* what;
        std::function<void(ViewDef&)> change;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {"unknown name", [](ViewDef& v) { v.detail[7].expression = "njfje / nosuch"; }, "nosuch"},
        {"syntax", [](ViewDef& v) { v.detail[7].expression = "njfje / "; }, "compute_2"},
        {"unknown function", [](ViewDef& v) { v.footer[0].expression = "bogus(1)"; }, "bogus"},
        {"bad visibility", [](ViewDef& v) { v.detail[1].visible = "if(njzy = 0, 0)"; }, "njzy"},
        {"unknown column item", [](ViewDef& v) { v.detail[0].name = "nosuch"; }, "nosuch"},
        {"unknown sort key", [](ViewDef& v) { v.sort[0].column = "nosuch"; }, "nosuch"},
        {"cycle",
         [](ViewDef& v) {
             // The two computed items refer to each other, which could never be evaluated, so the
             // catalog has to detect the loop when the layout is added.
             v.detail[7].expression = "compute_3 + 1";
             v.detail[8].expression = "compute_2 * 2";
         },
         "itself"},
        {"under", [](ViewDef& v) { v.summary[1].under = "nosuch"; }, "nosuch"},
        {"group", [](ViewDef& v) { v.detail[9].expression = "cumulativeSum(njfje for group 2)"; }, "njfjehj"},
        {"unterminated text", [](ViewDef& v) { v.footer[0].expression = "'记录数"; }, "缺少结束引号"},
    };
    for (const auto& c : cases) {
        Catalog catalog;
        ViewDef v = testing::ledgerScreen();
        c.change(v);
        const std::string error = catalog.add(v).str();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
        // A refused layout must leave nothing behind under its name.
        EXPECT_EQ(catalog.find("ledger"), nullptr) << c.what;
    }
    Catalog catalog;
    EXPECT_EQ(catalog.add(testing::ledgerScreen()), "");
    // A second layout under an existing name is refused as well; it does not replace the first.
    EXPECT_NE(catalog.add(testing::ledgerScreen()).str().find("already"), std::string::npos);
}

TEST(PageModel, EmptyViewStillPrintsOnePageWithHeaderLabelsAndSummary) {
    Catalog catalog;
    ASSERT_EQ(catalog.add(testing::ledgerPrint()), "");
    DataView dv(catalog);
    ASSERT_TRUE(dv.setDataObject("ledger_print"));
    ASSERT_EQ(utf8(dv.modify("rq1.text = \"2024.01\"  rq2.text = \"2024.12\" ")), "");
    PageModel pages = dv.pages(PageSetup{});
    ASSERT_EQ(pages.pageCount(), 1);
    Page p = pages.page(1);
    // Returns a pointer into the page copy held by the test, valid as long as that page is left
    // unchanged, or null if no text matches exactly.
    auto find = [&](const std::string& text) -> const PageText* {
        for (const auto& t : p.texts)
            if (utf8(t.text) == text) return &t;
        return nullptr;
    };
    const PageText* title = find("应付业务总账");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fontSize, 20);
    EXPECT_EQ(title->align, Align::Center);
    EXPECT_NE(find("2024.01"), nullptr);
    EXPECT_NE(find("2024.12"), nullptr);
    EXPECT_NE(find("1/1"), nullptr);
    EXPECT_NE(find("页号："), nullptr);
    const PageText* label = find("借方金额");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->align, Align::Center);
    EXPECT_NE(find("合计"), nullptr);
    // The print layout's number format has no leading zero, so a total of nothing reads .00 where
    // the screen shows 0.00.
    EXPECT_NE(find(".00"), nullptr);  // the totals of no rows
    EXPECT_FALSE(p.lines.empty());
    // A page number past the end gives an empty page, not an error.
    EXPECT_TRUE(pages.page(2).texts.empty());
}

// The print layout `def` retrieved with `count` month rows of one supplier, each of `debit` and
// `credit`.
struct PrintedLedger {
    // The layout passed in must be named ledger_print, as the view looks it up by that name.
    // Google Test's ASSERT macros cannot be used in a constructor, so a failed add is only
    // recorded and the result of the retrieval is not checked here; tests therefore assert the row
    // count first.
    PrintedLedger(ViewDef def, int count, const char* debit, const char* credit) {
        EXPECT_EQ(catalog.add(std::move(def)), "");
        std::vector<Row> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(ledgerRow("1", 2024, 1 + i % 12, "001", "甲", "0", debit, credit));
        db.results["pr_ledger"] = rows;
        view.setDataObject("ledger_print");
        view.setTransObject(&db);
        view.retrieve(kArgs);
    }
    Catalog catalog;
    FakeTransaction db;
    DataView view{catalog};
};

// A total wider than its column widens the column where the page has room; on a page without any
// it is condensed into the column, as every cell is that would not fit.
TEST(PageModel, ATotalWiderThanItsColumnWidensItOrIsCondensedToFit) {
    PrintedLedger printed(testing::ledgerPrint(), 40, "999999999.99", "1.00");
    const DataView& dv = printed.view;
    ASSERT_EQ(dv.rowCount(), 40);
    // The same data on a wide and a narrow page. Forty debits of 999,999,999.99 add up to
    // 39,999,999,999.60, which is wider than any of the single amounts.
    for (double widthMm : {297.0, 120.0}) {
        PageSetup setup;
        setup.widthMm = widthMm;
        PageModel pages = dv.pages(setup);
        const PageText* total = nullptr;
        Page last = pages.page(pages.pageCount());
        int cells = 0;
        for (const PageText& t : last.texts) {
            if (!t.cell) continue;
            ++cells;
            // The text width after condensing must fit between the paddings on both sides; the
            // tiny allowance absorbs floating-point rounding.
            EXPECT_LE(textWidthMm(t.text, t.fontSize) * t.condense, t.w - 2 * textPadMm(t) + 1e-9)
                << utf8(t.text);
            if (utf8(t.text) == "39,999,999,999.60") total = &t;
        }
        // Guards against a loop that passes because it met no grid cells at all.
        EXPECT_GT(cells, 5);
        ASSERT_NE(total, nullptr) << widthMm;
        if (widthMm > 200) {
            EXPECT_EQ(total->condense, 1.0) << "the page has room for the total";
        } else {
            EXPECT_LT(total->condense, 1.0) << "no room: condensed";
        }
    }
}

TEST(PageModel, PaginatesByRowCountWithPageNumbersFooterAndSummaryOnTheLastPage) {
    ViewDef v = testing::ledgerPrint();
    // In this format mm means the month after yyyy and the minutes after hh: the print time set
    // below becomes 2025/01/02 03:04, with the seconds left out. The time comes from the page
    // setup, not from the clock, so the expected text is fixed.
    v.footer = {testing::compute("compute_9", "'打印日期：'+string(today(),'yyyy/mm/dd hh:mm')")};
    PrintedLedger printed(v, 100, "1.00", "2.00");
    DataView& dv = printed.view;
    ASSERT_EQ(dv.rowCount(), 100);
    PageSetup setup;
    setup.printDate = "2025-01-02 03:04:05";
    PageModel pages = dv.pages(setup);
    const int n = pages.pageCount();
    // With more than two pages, page 2 is certain not to be the last one, which the check for a
    // missing total below relies on.
    ASSERT_GT(n, 2);
    auto texts = [](const Page& p) {
        std::vector<std::string> out;
        for (const auto& t : p.texts) out.push_back(utf8(t.text));
        return out;
    };
    auto has = [](const std::vector<std::string>& all, const std::string& t) {
        return std::find(all.begin(), all.end(), t) != all.end();
    };
    const auto last = texts(pages.page(n));
    EXPECT_TRUE(has(last, std::to_string(n) + "/" + std::to_string(n)));
    EXPECT_TRUE(has(last, "合计"));
    EXPECT_TRUE(has(last, "100.00"));
    EXPECT_TRUE(has(last, "打印日期：2025/01/02 03:04"));
    const auto second = texts(pages.page(2));
    EXPECT_TRUE(has(second, "2/" + std::to_string(n)));
    EXPECT_FALSE(has(second, "合计"));
    EXPECT_TRUE(has(second, "打印日期：2025/01/02 03:04"));

    ASSERT_EQ(utf8(dv.modify("datawindow.zoom='50'")), "");
    // At half the zoom more rows fit on a page, so the same 100 rows need fewer pages. The page
    // model built earlier is not reused; the view is asked for a new one.
    EXPECT_LT(dv.pages(setup).pageCount(), n);
}

}  // namespace
}  // namespace acp
