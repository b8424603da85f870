// Every inquiry's rows on random books, driven through the windows, against the reference model:
// the rows themselves, the same figures after each sort of each column, under a filter and on paper,
// and the identities that tie the inquiries together for every unit.
#include <gtest/gtest.h>

#include <algorithm>

#include <set>

#include "host/runtime/controls.h"
#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/decimal.h"
#include "host/runtime/text.h"
#include "module/frame/unit_criteria.h"
#include "module/supplier_balance/w_acp403_02.h"
#include "module/supplier_ledger/w_acp402_02.h"
#include "tests/module/cross_check.h"
#include "tests/module/cross_check_windows.h"

namespace acp::testing_module {
namespace {

using namespace reference;

// Runs `check` on the books of every seed and prints what it counted under `what`.
void forEverySeed(const char* what, const std::function<void(Books&, Tally&)>& check) {
    Tally tally;
    for (std::uint64_t seed : crossCheckSeeds()) {
        // The trace adds the seed to each failure reported inside this round, which is what is
        // needed to rebuild the same books.
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The books live for one round, so their session and file are gone before the next seed
        // starts.
        Books b(seed);
        // A failed ASSERT returns from the function it stands in, here the check or one of its
        // helpers, so the remaining seeds still run and this one is still counted.
        check(b, tally);
        ++tally.seeds;
    }
    std::cout << tally.report(what) << "\n";
}

// The balance report's rows as its dialog leaves them by default: every unit, whatever its closing
// balance.
std::vector<BalanceRow> reportedBalances(const Model& model, const UnitRange& range, const Criteria& c,
                                         bool movingOnly = false) {
    // The widest 64-bit bounds leave the closing balance unrestricted, so units at zero or below
    // it stay in.
    return model.balances(range, c.fromMonth, c.toMonth, INT64_MIN, INT64_MAX, movingOnly);
}

// The reconciliation's subledger, the row of kind 0 wherever a sort or filter left it.
std::string subledgerOf(const DataView& v) {
    // Searches by kind instead of taking row 1, because callers have already sorted and filtered
    // the view. The text returned when nothing is found equals no amount, so the caller's
    // comparison fails.
    for (long r = 1; r <= v.rowCount(); ++r)
        if (v.getItemString(r, "cgz") == std::optional<std::string>("0")) return cents(v.getItem(r, "nje"));
    return "no subledger row";
}

// Every supplier's statement lines of the seed's months, from the model.
Lines expectedStatements(const Books& b) {
    // Suppliers come in the model's unit order, each with its lines together. The order matters,
    // because the statement view is first compared line by line. The criteria are read at the time
    // of the call, so changes a test made to them apply.
    const Criteria& c = b.criteria;
    Lines expected;
    for (const Unit& u : b.model.units(supplierRange(c)))
        for (const std::string& line :
             statementLines(u.code, b.model.detail(u, UnitKind::Supplier, c.fromMonth, c.toMonth)))
            expected.push_back(line);
    return expected;
}

// The view shows `expected` in order, and the same rows, each with the same figures, after an
// ascending and a descending sort of every column; under a filter that drops what `column`
// holds in the first row, the rest, each with its own figures still.
void holdsUnderSortAndFilter(DataView& v, Lines (*lines)(const DataView&), const Lines& expected,
                             const char* column, const std::string& what, Tally& tally) {
    const Lines shown = lines(v);
    // The first comparison is strict about order, as this is the view as retrieved. Failing here
    // leaves this helper only; the calling test goes on.
    ASSERT_EQ(shown, expected) << what << ": " << difference(shown, expected);
    tally.rows += static_cast<long>(expected.size());
    // From here on the order is free, so both sides are compared sorted. The sorted list also
    // serves the binary search further down.
    const Lines all = sorted(expected);
    // Every column of the rows, shown or not (a computed column does not sort).
    for (const ColumnDef& sortedBy : v.view()->def.columns) {
        for (const char* order : {" A", " D"}) {
            const std::string keys = sortedBy.name + order;
            // An empty result means the sort was accepted; otherwise the message is shown. A key
            // looks like "cdwdm A" or "cdwdm D".
            ASSERT_EQ(utf8(v.setSort(keys)), "") << what << ", sorted by " << keys;
            const Lines after = sorted(lines(v));
            // A line holds all of a row's figures, so a figure that stayed behind while its row
            // moved would make a line that the expected list lacks. The order among equal keys is
            // left open.
            ASSERT_EQ(after, all) << what << ", sorted by " << keys << ": " << difference(after, all);
        }
    }
    ASSERT_EQ(utf8(v.setSort("")), "");
    // Without a first row there is no value to build a filter from.
    if (expected.empty()) return;
    // Builds, for instance, cdwdm <> 'S01' for a text column or njzy <> 3 for a number. The column
    // must therefore hold text or whole numbers, and its first value must not be null.
    const Value first = v.getItem(1, column);
    const std::string filter = std::string(column) + " <> " +
                               (first.isText() ? "'" + first.text() + "'" : std::to_string(first.integer()));
    ASSERT_EQ(utf8(v.setFilter(filter)), "") << filter;
    const Lines kept = lines(v);
    // EXPECT is used in the loop so that all changed lines are reported, not just the first.
    for (const std::string& line : kept)
        EXPECT_TRUE(std::binary_search(all.begin(), all.end(), line))
            << what << ", filtered by " << filter << ", a row's figures changed: " << utf8(line);
    // The filter excludes at least the row it was built from, so fewer lines must remain; an equal
    // count would mean it had no effect.
    EXPECT_LT(kept.size(), all.size()) << what << ": the filter " << filter << " keeps every row";
    // Clearing the filter must bring all rows back, and it leaves the view complete for callers
    // that read totals or open rows afterwards.
    ASSERT_EQ(utf8(v.setFilter("")), "");
    ASSERT_EQ(sorted(lines(v)), all) << what << ": rows lost after the filter";
}

// The summary line shows under each column of `sums` the exact sum of the model's figures.
void totalsHold(const DataView& v, const std::map<std::string, Cents>& sums, const std::string& what) {
    // Walks the grid's columns and picks those with an expected sum. Counting the hits catches a
    // total whose column is not in the grid, which the loop alone would pass over.
    const GridModel& grid = v.grid();
    int found = 0;
    for (int c = 0; c < grid.columnCount(); ++c) {
        auto sum = sums.find(grid.columnName(c));
        if (sum == sums.end()) continue;
        ++found;
        const std::string shown = grid.summary(c);
        // The shown text is parsed to hundredths, so "1,234.56" must equal 123456. An empty
        // summary parses to nullopt and fails even where the sum is 0.
        EXPECT_EQ(printedCents(shown), std::optional(sum->second))
            << what << ", total of " << sum->first << ": " << utf8(shown) << " shown";
    }
    EXPECT_EQ(found, static_cast<int>(sums.size())) << what << ": a total's column is not shown";
}

// Compares the list of documents between the first day of the seed's first month and its as-of
// date with the model's, then the totals of the amount and balance columns.
TEST(CrossCheck, TheDocumentListShowsEachDocumentOfItsDaysWithItsStoredFigures) {
    forEverySeed("document list", [](Books& b, Tally& tally) {
        const std::string first = firstDayOf(b.criteria.fromMonth);
        w_acp401& w = documentList(b, first, b.criteria.asOf);
        const auto documents = b.model.documents(first, b.criteria.asOf);
        // An empty list would agree trivially, so a seed whose days hold no document counts as a
        // failure.
        ASSERT_GT(documents.size(), 0u);
        holdsUnderSortAndFilter(w.dw_1, documentLines, documentLines(documents), "cdwdm", "document list",
                                tally);
        std::map<std::string, Cents> sums;
        for (const auto& d : documents) sums["nje"] += d.nje, sums["nye"] += d.nye;
        totalsHold(w.dw_1, sums, "document list");
    });
}

// Checks the report over the seed's months for all suppliers: its rows in every order the helper
// tries, then four column totals.
TEST(CrossCheck, TheBalanceReportAgreesWithTheReferenceForEveryUnit) {
    forEverySeed("balance report", [](Books& b, Tally& tally) {
        const Criteria& c = b.criteria;
        w_acp403& w = balanceReport(b);
        const auto balances = reportedBalances(b.model, everySupplier(), c);
        holdsUnderSortAndFilter(w.dw_1, balanceLines, balanceLines(balances), "cdwdm", "balance report",
                                tally);
        // The sums start at 0 so that all four totals are looked for even if the report has no
        // rows.
        std::map<std::string, Cents> sums{{"nqcye", 0}, {"njfje", 0}, {"ndfje", 0}, {"nqmye", 0}};
        for (const auto& row : balances)
            sums["nqcye"] += row.opening, sums["njfje"] += row.debit, sums["ndfje"] += row.credit,
                sums["nqmye"] += row.closing;
        totalsHold(w.dw_1, sums, "balance report");
    });
}

// Opens the detail window from each row of the report by a double click and compares it with the
// model's detail for the same unit and months.
TEST(CrossCheck, TheSupplierDetailOfEachBalanceRowRunsToItsClosingBalance) {
    forEverySeed("supplier detail", [](Books& b, Tally& tally) {
        const Criteria& c = b.criteria;
        Lines expected;
        std::string what;
        int opened = 0;
        // The step runs while the double click is being handled. It captures expected and what by
        // reference, so the loop must set both before it clicks.
        b.presenter.steps["w_acp403_02"] = [&](Window& w) {
            ++opened;
            holdsUnderSortAndFilter(dynamic_cast<w_acp403_02&>(w).dw_2, detailLines, expected, "csx", what,
                                    tally);
        };
        w_acp403& w = balanceReport(b);
        const auto rows = reportedBalances(b.model, everySupplier(), c);
        // Rows are matched by position below, row r with rows[r - 1], so the counts must agree
        // before the loop starts.
        ASSERT_EQ(w.dw_1.rowCount(), static_cast<long>(rows.size()));
        for (long r = 1; r <= w.dw_1.rowCount(); ++r) {
            const Unit unit{rows[static_cast<std::size_t>(r - 1)].unit,
                            rows[static_cast<std::size_t>(r - 1)].name};
            expected = detailLines(b.model.detail(unit, UnitKind::Supplier, c.fromMonth, c.toMonth));
            what = "detail of " + unit.code;
            w.dw_1.setRow(r);
            w.dw_1.doubleClickRow(r);
            // One detail window per row is expected, so after row r the counter must be r. A click
            // that opened none, or two, fails here.
            ASSERT_EQ(opened, r) << what << " did not open";
        }
    });
}

// Compares the findings for documents in the seed's days with no limit on the supplier: the model
// is given " " as the lowest code and openSupplierBound() as the highest. The filter step leaves
// out the rule found in the first row.
TEST(CrossCheck, TheConsistencyReportFindsWhatTheReferenceFinds) {
    forEverySeed("consistency report", [](Books& b, Tally& tally) {
        const std::string first = firstDayOf(b.criteria.fromMonth);
        w_acp405& w = consistency(b, first, b.criteria.asOf);
        const Lines expected =
            findingLines(b.model.findings(" ", openSupplierBound(), first, b.criteria.asOf));
        holdsUnderSortAndFilter(w.dw_1, findingLines, expected, "cgz", "consistency report", tally);
    });
}

// Compares the months of all suppliers, including the running sums and both rates. The filter step
// uses the month number, a whole number, so its filter has no quotes.
TEST(CrossCheck, TheLedgerAgreesWithTheReferenceWhateverTheOrderShown) {
    forEverySeed("ledger", [](Books& b, Tally& tally) {
        const Criteria& c = b.criteria;
        w_acp402& w = ledger(b);
        const auto rows = b.model.ledger(everySupplier(), c.fromMonth, c.toMonth);
        holdsUnderSortAndFilter(w.dw_1, ledgerLines, ledgerLines(rows), "njzy", "ledger", tally);
        // Totals are expected for debit and credit alone; both start at 0 so that an empty ledger
        // is still checked.
        std::map<std::string, Cents> sums{{"njfje", 0}, {"ndfje", 0}};
        for (const auto& row : rows) sums["njfje"] += row.debit, sums["ndfje"] += row.credit;
        totalsHold(w.dw_1, sums, "ledger");
    });
}

// Each date is checked separately: rows, then the grand total and the totals of the bands.
TEST(CrossCheck, TheAgingAgreesWithTheReferenceForEveryUnit) {
    forEverySeed("aging", [](Books& b, Tally& tally) {
        // The seed's month end, and the last day the dialog takes.
        for (const std::string& asOf : {b.criteria.asOf, std::string("9999-12-31")}) {
            // The loop's list holds copies, so overwriting the criterion does not disturb it. It
            // has to be set before the window is opened.
            b.criteria.asOf = asOf;
            w_acp404& w = aging(b);
            const auto rows = b.model.aging(everySupplier(), asOf, {30, 60, 90, 180, 365});
            holdsUnderSortAndFilter(w.dw_1, agingLines, agingLines(rows), "cdwdm", "aging as of " + asOf,
                                    tally);
            std::map<std::string, Cents> sums;
            for (const auto& row : rows) {
                sums["nye"] += row.total;
                // Band numbers start at 1 in the column names and at 0 in the model, so nye1 is
                // bands[0].
                for (int band = 1; band <= kBands; ++band)
                    sums["nye" + std::to_string(band)] += row.bands[static_cast<std::size_t>(band - 1)];
            }
            totalsHold(w.dw_1, sums, "aging as of " + asOf);
        }
    });
}

// The reconciliation at the seed's month end and at the last day the dialog takes: the model's rows
// (the subledger, the ledger, each item with its share), whatever the order shown, without a word
// that they do not add up; its subledger is the sum of the balance report's closing balances.
TEST(CrossCheck, TheReconciliationAgreesWithTheReferenceAndItsSubledgerIsTheSuppliersBalances) {
    forEverySeed("reconciliation", [](Books& b, Tally& tally) {
        for (const std::string& asOf : {b.criteria.asOf, std::string("9999-12-31")}) {
            const auto rows = b.model.reconciliation(" ", openSupplierBound(), asOf, "2121");
            // Earlier messages are dropped so that the check below sees what opening this window
            // produced.
            b.presenter.messageTexts.clear();
            w_acp406& w = reconciliation(b, asOf);
            holdsUnderSortAndFilter(w.dw_1, reconciliationLines, reconciliationLines(rows), "cgz",
                                    "reconciliation as of " + asOf, tally);
            // The streamed part is evaluated on failure alone, so front() is not called on an
            // empty list.
            EXPECT_TRUE(b.presenter.messageTexts.empty()) << utf8(b.presenter.messageTexts.front());
            Cents shares = 0, closing = 0;
            for (const auto& row : rows) shares += row.share.value_or(0);
            // The next check reads the first two rows, so both must exist.
            ASSERT_GE(rows.size(), 2u);
            // Row 0 is the subledger and row 1 the ledger. Their difference must be explained by
            // the items' shares: with 1000.00 against 950.00, the shares must add up to 50.00.
            // This tests the model against itself, before its closing balances are used below.
            EXPECT_EQ(rows[0].amount - rows[1].amount, shares) << "the model's identity as of " << asOf;
            // Takes the year and month out of the date, "9999-12-31" giving "999912", so that the
            // balances end where the reconciliation does.
            const std::string month = asOf.substr(0, 4) + asOf.substr(5, 2);
            for (const auto& row :
                 b.model.balances(everySupplier(), b.criteria.fromMonth, month, INT64_MIN, INT64_MAX))
                closing += row.closing;
            // Compared as text, so a missing subledger row fails with its own wording.
            EXPECT_EQ(subledgerOf(w.dw_1), cents(closing))
                << "the subledger as of " << asOf << " against the suppliers' closing balances";
            tally.identities += 2;
        }
    });
}

// Each supplier's statement: the model's lines in date order with their running balance, and below
// the closing balances in the aging's default bands at the last day of the months; over the seed's
// months and up to the last month the dialog takes.
TEST(CrossCheck, EachSuppliersStatementAndItsAgedBalanceAgreeWithTheReference) {
    forEverySeed("statements", [](Books& b, Tally& tally) {
        // The pairs hold copies of the seed's own month and date, so changing the criteria inside
        // the loop leaves them intact.
        for (const auto& [lastMonth, lastDay] : {std::pair{b.criteria.toMonth, b.criteria.asOf},
                                                 {std::string("999912"), std::string("9999-12-31")}}) {
            // Both the window and expectedStatements() take the last month from the criteria, so
            // it is changed before either is used.
            b.criteria.toMonth = lastMonth;
            const std::string what = "statements to " + lastMonth;
            b.presenter.messageTexts.clear();
            w_acp407& w = statements(b);
            EXPECT_TRUE(b.presenter.messageTexts.empty())
                << what << ": " << utf8(b.presenter.messageTexts.front());
            // The aged balances are checked against the explicit last day and not the criteria's
            // as-of date, which stays at the seed's month end in the second round.
            holdsUnderSortAndFilter(
                w.dw_2, agingLines,
                agingLines(b.model.aging(supplierRange(b.criteria), lastDay, {30, 60, 90, 180, 365})),
                "cdwdm", what + ", aged balances", tally);
            holdsUnderSortAndFilter(w.dw_1, statementLines, expectedStatements(b), "cdm", what, tally);
        }
    });
}

// Code -> the amount `column` of every row.
std::map<std::string, Cents> byUnit(const DataView& v, const char* column) {
    // Amounts are added up, since a view such as the document list has several rows for one unit.
    // A null amount counts as 0, and rows without a code are gathered under "".
    std::map<std::string, Cents> out;
    for (long r = 1; r <= v.rowCount(); ++r)
        out[v.getItemString(r, "cdwdm").value_or("")] +=
            v.getItemDecimal(r, column).value_or(Decimal()).rescaledHalfAwayOrOverflow(2).units();
    return out;
}

// The units' balances as each inquiry gives them at the end of the seed's last month, against the
// model's closing balances.
void sameBalances(const std::map<std::string, Cents>& got, const std::map<std::string, Cents>& expected,
                  const char* inquiry, Tally& tally) {
    // The size comparison catches units that the inquiry has and the model lacks; the loop catches
    // the reverse. A unit counts as a checked identity once it is found, whether or not the
    // amounts agree.
    EXPECT_EQ(got.size(), expected.size()) << inquiry;
    for (const auto& [unit, balance] : expected) {
        auto it = got.find(unit);
        if (it == got.end()) {
            ADD_FAILURE() << inquiry << ": no balance of " << unit;
            continue;
        }
        EXPECT_EQ(it->second, balance)
            << inquiry << ", " << unit << ": " << it->second << " against " << balance;
        ++tally.identities;
    }
}

// Takes one closing balance per supplier out of each inquiry and compares it with the model's. The
// windows are used one after another, with each result copied into a map before the next is
// opened.
TEST(CrossCheck, EveryInquirySaysTheSameBalanceOfEachUnit) {
    forEverySeed("balances of every unit", [](Books& b, Tally& tally) {
        // This is a copy, because b.criteria.toMonth is changed further down while the seed's own
        // months are still needed.
        const Criteria c = b.criteria;
        std::map<std::string, Cents> expected;
        for (const auto& row :
             b.model.balances(everySupplier(), c.fromMonth, c.toMonth, INT64_MIN, INT64_MAX))
            expected[row.unit] = row.closing;

        std::map<std::string, Cents> reported;
        for (const auto& row : reportedBalances(b.model, everySupplier(), c))
            reported[row.unit] = row.closing;

        sameBalances(byUnit(aging(b).dw_1, "nye"), expected, "aging total", tally);
        w_acp403& report = balanceReport(b);
        sameBalances(byUnit(report.dw_1, "nqmye"), reported, "balance report", tally);
        Cents reportedTotal = 0;
        for (const auto& [unit, balance] : byUnit(report.dw_1, "nqmye")) reportedTotal += balance;
        std::map<std::string, Cents> lastRunning;
        b.presenter.steps["w_acp403_02"] = [&](Window& w) {
            DataView& lines = dynamic_cast<w_acp403_02&>(w).dw_2;
            // The last line's running balance is the unit's closing balance. A detail without
            // lines adds nothing to the map, and sameBalances() then reports its unit as missing.
            if (lines.rowCount() > 0)
                lastRunning[lines.getItemString(1, "cdm").value_or("")] =
                    lines.getItemDecimal(lines.rowCount(), "nqmye")
                        .value_or(Decimal())
                        .rescaledHalfAwayOrOverflow(2)
                        .units();
        };
        for (long r = 1; r <= report.dw_1.rowCount(); ++r) report.dw_1.doubleClickRow(r);
        sameBalances(lastRunning, reported, "supplier detail, last running balance", tally);
        std::map<std::string, Cents> lastMonth;
        w_acp402& months = ledger(b);
        // Later rows overwrite earlier ones, so the last row of kind "0" or "1" of a unit remains.
        // This relies on a unit's months being shown in ascending order: balances of 100.00,
        // 120.00 and 90.00 leave 90.00.
        for (long r = 1; r <= months.dw_1.rowCount(); ++r)
            if (const auto csx = months.dw_1.getItemString(r, "csx"); csx == "0" || csx == "1")
                lastMonth[months.dw_1.getItemString(r, "cdwdm").value_or("")] =
                    months.dw_1.getItemDecimal(r, "nqmye")
                        .value_or(Decimal())
                        .rescaledHalfAwayOrOverflow(2)
                        .units();
        sameBalances(lastMonth, expected, "ledger, last month", tally);
        std::map<std::string, Cents> closingLines;
        DataView& lines = statements(b).dw_1;
        // A statement's closing balance is its line of kind "9", so the other lines are skipped.
        for (long r = 1; r <= lines.rowCount(); ++r)
            if (lines.getItemString(r, "csx") == std::optional<std::string>("9"))
                closingLines[lines.getItemString(r, "cdm").value_or("")] = lines.getItemDecimal(r, "nqmye")
                                                                               .value_or(Decimal())
                                                                               .rescaledHalfAwayOrOverflow(2)
                                                                               .units();
        sameBalances(closingLines, expected, "statement, closing balance", tally);
        // The reconciliation's subledger is the balance report's closing balances, all of them.
        EXPECT_EQ(subledgerOf(reconciliation(b, c.asOf).dw_1), cents(reportedTotal))
            << "the reconciliation's subledger against the balance report's total";
        ++tally.identities;

        // Over the whole books: the documents' stored balances less what the consistency report
        // finds them off by.
        b.criteria.toMonth = "202612";
        std::map<std::string, Cents> atTheEnd;
        for (const auto& row : b.model.balances(everySupplier(), c.fromMonth, "202612", INT64_MIN, INT64_MAX))
            atTheEnd[row.unit] = row.closing;
        std::map<std::string, Cents> stored;
        // Stored balances are summed by supplier. Codes that the model's balances do not have are
        // left out, because there is nothing to compare them with.
        for (const auto& [unit, amount] : byUnit(documentList(b, "1900-01-01", "2026-12-31").dw_1, "nye"))
            if (atTheEnd.count(unit)) stored[unit] = amount;
        DataView& found = consistency(b, "1900-01-01", "2026-12-31").dw_1;
        // Findings of rule "1" carry the amount by which a stored balance is off. A supplier with
        // 500.00 stored and a difference of 20.00 must come to 480.00.
        for (long r = 1; r <= found.rowCount(); ++r)
            if (const std::string unit = found.getItemString(r, "cdwdm").value_or("");
                found.getItemString(r, "cgz") == "1" && atTheEnd.count(unit))
                stored[unit] -=
                    found.getItemDecimal(r, "ncy").value_or(Decimal()).rescaledHalfAwayOrOverflow(2).units();
        // A supplier without documents or findings has no entry yet and gets 0 here; existing
        // entries are left as they are. Without this, the number of units would differ.
        for (const auto& [unit, balance] : atTheEnd) stored.try_emplace(unit, 0);
        sameBalances(stored, atTheEnd, "document list less the consistency report's differences", tally);
    });
}

// A narrowed supplier range takes other ways through the tables (from the range's documents to their
// settlements instead of every settlement in number order) to the same figures.
TEST(CrossCheck, ANarrowedSupplierRangeGivesTheSameFiguresAsTheReference) {
    // Repeats the comparisons of seven inquiries with supplier codes from S02 to S04, both ends
    // included.
    forEverySeed("narrowed supplier range", [](Books& b, Tally& tally) {
        // Taken by reference on purpose: the codes have to be in the books' criteria before any
        // window is opened, and expectedStatements() reads them there too.
        Criteria& c = b.criteria;
        c.codeFrom = "S02";
        c.codeTo = "S04";
        const UnitRange range{UnitKind::Supplier, c.codeFrom, c.codeTo};
        const std::string first = firstDayOf(c.fromMonth);
        Lines documents;
        // The model lists documents by date without a supplier range, so the range is applied here
        // by comparing codes as text.
        for (const auto& d : b.model.documents(first, c.asOf))
            if (d.cdwdm >= c.codeFrom && d.cdwdm <= c.codeTo) documents.push_back(documentLines({d}).front());
        holdsUnderSortAndFilter(documentList(b, first, c.asOf).dw_1, documentLines, documents, "cdwdm",
                                "document list", tally);
        holdsUnderSortAndFilter(ledger(b).dw_1, ledgerLines,
                                ledgerLines(b.model.ledger(range, c.fromMonth, c.toMonth)), "njzy", "ledger",
                                tally);
        holdsUnderSortAndFilter(balanceReport(b).dw_1, balanceLines,
                                balanceLines(reportedBalances(b.model, range, c)), "cdwdm", "balance report",
                                tally);
        holdsUnderSortAndFilter(aging(b).dw_1, agingLines,
                                agingLines(b.model.aging(range, c.asOf, {30, 60, 90, 180, 365})), "cdwdm",
                                "aging", tally);
        holdsUnderSortAndFilter(consistency(b, first, c.asOf).dw_1, findingLines,
                                findingLines(b.model.findings(c.codeFrom, c.codeTo, first, c.asOf)), "cgz",
                                "consistency report", tally);
        holdsUnderSortAndFilter(
            reconciliation(b, c.asOf).dw_1, reconciliationLines,
            reconciliationLines(b.model.reconciliation(c.codeFrom, c.codeTo, c.asOf, "2121")), "cgz",
            "reconciliation", tally);
        holdsUnderSortAndFilter(statements(b).dw_1, statementLines, expectedStatements(b), "cdm",
                                "statements", tally);
    });
}

// From every month of the ledger, command 3 lists the supplier's settlements of that month: the
// reference's, adding up to the month's debit and, with the month's documents, to its credit.
TEST(CrossCheck, TheSettlementsBehindEachLedgerMonthAddUpToItsFigures) {
    forEverySeed("ledger months' settlements", [](Books& b, Tally& tally) {
        Lines shown;
        Cents listDebit = 0, listCredit = 0;
        // Reads the list while its window is open: the rows go into shown and the two columns into
        // running totals. All three are reset at the start, so nothing carries over from the
        // previous month.
        b.presenter.steps["w_acp402_02"] = [&](Window& w) {
            const DataView& list = dynamic_cast<w_acp402_02&>(w).dw_1;
            shown.clear();
            listDebit = listCredit = 0;
            for (long r = 1; r <= list.rowCount(); ++r) {
                listDebit +=
                    list.getItemDecimal(r, "njfje").value_or(Decimal()).rescaledHalfAwayOrOverflow(2).units();
                listCredit +=
                    list.getItemDecimal(r, "ndfje").value_or(Decimal()).rescaledHalfAwayOrOverflow(2).units();
                shown.push_back(list.getItemString(r, "cdjh").value_or("") + "|" +
                                list.getItemDateTime(r, "djzrq").value_or(DateTime{}).iso() + "|" +
                                cents(list.getItem(r, "njfje")) + "|" + cents(list.getItem(r, "ndfje")));
            }
        };
        w_acp402& w = ledger(b);
        // Rows of the ledger carry a code, while the model asks for a unit. A code unknown to the
        // model makes at() throw below.
        std::map<std::string, Unit> units;
        for (const Unit& u : b.model.units(everySupplier())) units[u.code] = u;
        for (long r = 1; r <= w.dw_1.rowCount(); ++r) {
            // Rows of other kinds are not months, so they have no settlements to list.
            if (w.dw_1.getItemString(r, "csx") != std::optional<std::string>("1")) continue;
            const std::string unit = w.dw_1.getItemString(r, "cdwdm").value_or("");
            // The month is padded to two digits, so 2025 and 3 give "202503", the same form that
            // is cut from a movement's date below.
            const long monthOfYear = w.dw_1.getItem(r, "njzy").integer();
            const std::string month = std::to_string(w.dw_1.getItem(r, "njzn").integer()) +
                                      (monthOfYear < 10 ? "0" : "") + std::to_string(monthOfYear);
            Lines expected;
            Cents documents = 0;
            for (const Movement& m : b.model.movements(units.at(unit), UnitKind::Supplier)) {
                if (m.date.substr(0, 4) + m.date.substr(5, 2) != month) continue;
                // Movements of kind 1 are the month's documents. They are not in the list, so
                // their credit is kept apart; the rest become the expected lines in the model's
                // order.
                if (m.kind == 1)
                    documents += m.credit;
                else
                    expected.push_back(m.number + "|" + m.date + "|" + cents(m.debit) + "|" +
                                       cents(m.credit));
            }
            // The marker equals no expected list, so a command that opens no window fails even in
            // a month without settlements.
            shown = {"not opened"};
            // The command works on the current row, so the row is set first.
            w.dw_1.setRow(r);
            w.ue_cus(3);
            EXPECT_EQ(shown, expected) << unit << " " << month << ": " << difference(shown, expected);
            // The list's totals are the month's debit and, with the month's documents, its credit.
            EXPECT_EQ(cents(w.dw_1.getItem(r, "njfje")), cents(listDebit)) << unit << " " << month;
            // With settlements crediting 50.00 and documents crediting 200.00, the month must show
            // a credit of 250.00. The debit has no part from the documents.
            EXPECT_EQ(cents(w.dw_1.getItem(r, "ndfje")), cents(listCredit + documents))
                << unit << " " << month;
            tally.rows += static_cast<long>(expected.size());
            tally.identities += 2;
        }
    });
}

// Adds up the amounts of all units, so that groupings by class and by supplier can be compared by
// their grand totals.
Cents total(const std::map<std::string, Cents>& amounts) {
    Cents sum = 0;
    for (const auto& [unit, amount] : amounts) sum += amount;
    return sum;
}

// Runs the balance report, its details, the ledger and the aging by supplier class, then compares
// the class totals with the sum over single suppliers.
TEST(CrossCheck, ByClassEveryInquiryAgreesWithTheReferenceAndCountsEverySupplierOnce) {
    forEverySeed("by class", [](Books& b, Tally& tally) {
        const Criteria& c = b.criteria;
        const auto balances = reportedBalances(b.model, everyClass(), c);
        w_acp403& report = balanceReport(b, supplierClassKind());
        holdsUnderSortAndFilter(report.dw_1, balanceLines, balanceLines(balances), "cdwdm",
                                "balance by class", tally);
        // Each class's detail: the movements of all its suppliers.
        Lines shown;
        b.presenter.steps["w_acp403_02"] = [&](Window& w) {
            shown = detailLines(dynamic_cast<w_acp403_02&>(w).dw_2);
        };
        // Rows are looked up by code and not by position, since the view has been sorted and
        // filtered by now. The pointers refer to balances, which stays unchanged until the end.
        std::map<std::string, const BalanceRow*> byCode;
        for (const auto& row : balances) byCode[row.unit] = &row;
        for (long r = 1; r <= report.dw_1.rowCount(); ++r) {
            const BalanceRow& row = *byCode.at(report.dw_1.getItemString(r, "cdwdm").value_or(""));
            const Lines expected = detailLines(
                b.model.detail({row.unit, row.name}, UnitKind::SupplierClass, c.fromMonth, c.toMonth));
            // Emptied before the click so that the previous class's lines cannot be taken for this
            // one's.
            shown.clear();
            report.dw_1.setRow(r);
            report.dw_1.doubleClickRow(r);
            EXPECT_EQ(shown, expected)
                << "detail of class " << utf8(row.unit) << ": " << difference(shown, expected);
            tally.rows += static_cast<long>(expected.size());
        }
        w_acp402& months = ledger(b, supplierClassKind());
        holdsUnderSortAndFilter(months.dw_1, ledgerLines,
                                ledgerLines(b.model.ledger(everyClass(), c.fromMonth, c.toMonth)), "njzy",
                                "ledger by class", tally);
        w_acp404& ages = aging(b, supplierClassKind());
        holdsUnderSortAndFilter(ages.dw_1, agingLines,
                                agingLines(b.model.aging(everyClass(), c.asOf, {30, 60, 90, 180, 365})),
                                "cdwdm", "aging by class", tally);
        // Two suppliers at 100.00 and 200.00 in one class and a third at 50.00 in another must
        // give 350.00 either way. A supplier in two classes would raise the class total, and one
        // in none would lower it.
        Cents suppliers = 0;
        for (const auto& row :
             b.model.balances(everySupplier(), c.fromMonth, c.toMonth, INT64_MIN, INT64_MAX))
            suppliers += row.closing;
        EXPECT_EQ(total(byUnit(aging(b, supplierClassKind()).dw_1, "nye")), suppliers) << "aging by class";
        ++tally.identities;
        EXPECT_EQ(total(byUnit(balanceReport(b, supplierClassKind()).dw_1, "nqmye")), suppliers)
            << "balance report by class";
        ++tally.identities;
    });
}

// The strip's box 隐藏没有发生额的单位 keeps the units with any document or settlement in the months,
// in the ledger and the balance report alike.
TEST(CrossCheck, HidingUnitsWithoutMovementKeepsThoseWithAnyDocumentOrSettlementInTheMonths) {
    forEverySeed("units with movement", [](Books& b, Tally& tally) {
        const Criteria& c = b.criteria;
        // The last argument asks the model for units with movement only, which is what the ticked
        // box should leave.
        const auto moving = reportedBalances(b.model, everySupplier(), c, true);
        std::set<std::string> units;  // the ledger has no bounds on the balance
        for (const auto& row :
             b.model.balances(everySupplier(), c.fromMonth, c.toMonth, INT64_MIN, INT64_MAX, true))
            units.insert(row.unit);
        w_acp403& report = balanceReport(b);
        // The box is a cell of the strip's own view; setting it to "1" changes the rows of the
        // open window without opening it again.
        report.dw_2.changeCell(1, "bs", "1");
        EXPECT_EQ(balanceLines(report.dw_1), balanceLines(moving)) << "balance report";
        w_acp402& months = ledger(b);
        months.dw_2.changeCell(1, "bs", "1");
        Lines expected;
        // The model's ledger is retrieved in full and then thinned out by unit. All rows of a unit
        // are kept or dropped together, and the order stays the model's, as the comparison is by
        // position.
        for (const LedgerRow& l : b.model.ledger(everySupplier(), c.fromMonth, c.toMonth))
            if (units.count(l.unit)) expected.push_back(ledgerLines({l}).front());
        EXPECT_EQ(ledgerLines(months.dw_1), expected)
            << "ledger: " << difference(ledgerLines(months.dw_1), expected);
        tally.rows += static_cast<long>(moving.size() + expected.size());
    });
}

// What a window prints, through its print command and the print options.
const CheckPresenter::Paper& printed(Books& b, ResultWindow& w) {
    // The print options window is answered by pressing its OK button, so printing goes on without
    // a user.
    b.presenter.steps["w_sys_print_option"] = [](Window& options) {
        dynamic_cast<CommandButton*>(options.control("cb_ok"))->click();
    };
    const std::size_t before = b.presenter.papers.size();
    w.ue_print();
    // Exactly one new paper must have arrived. This also protects the caller from reading the
    // paper of an earlier print.
    if (b.presenter.papers.size() != before + 1) throw std::runtime_error(w.className() + " printed nothing");
    // The reference points into the presenter's vector, so the next print may invalidate it; a
    // caller has to finish with one paper before asking for another.
    return b.presenter.papers.back();
}

// The labels are written here as UTF-8, while the printed texts are GBK, so they are converted
// before a lookup.
std::string label(const char* utf8Label) {
    return gbk(utf8Label);
}

// A printed rate against the model's, to the shown hundredth of a percent.
void sameRate(const PrintedRow& row, const char* column, std::optional<double> expected,
              const std::string& what) {
    // A label without a cell in this row and a cell without a percentage are treated alike, as no
    // rate.
    auto it = row.find(label(column));
    const std::optional<double> got = it == row.end() ? std::nullopt : printedPercent(it->second);
    if (!expected) {
        EXPECT_FALSE(got) << what << " " << column << ": " << *got << "% where none is shown";
        return;
    }
    ASSERT_TRUE(got) << what << " " << column << ": nothing printed for " << *expected * 100 << "%";
    // A rate printed to two decimals may be off by up to 0.005 from rounding; the rest of the
    // tolerance absorbs floating-point error. One third is 33.3333 against "33.33%", a difference
    // of 0.0033.
    EXPECT_NEAR(*got, *expected * 100, 0.0051) << what << " " << column;
}

// A printed amount against the model's; an empty cell where it has none.
void sameAmount(const PrintedRow& row, const char* column, std::optional<Cents> expected,
                const std::string& what) {
    // Optionals are compared, so an empty cell and a printed ".00" are different results: the
    // first is nullopt, the second 0.
    auto it = row.find(label(column));
    EXPECT_EQ(it == row.end() ? std::nullopt : printedCents(it->second), expected) << what << " " << column;
}

// The printed ledger, in whatever order the screen shows, each row with the model's figures; its
// rates are the screen's (debit over credit), the yearly one only where it is not 0.
void printedLedgerHolds(Books& b, w_acp402& w, const std::vector<LedgerRow>& model, const std::string& order,
                        Tally& tally) {
    // The model's rows are indexed by unit, kind, year and month, because the screen may be sorted
    // while the model's list is not. The pointers refer to the caller's vector, which must outlive
    // this call.
    std::map<std::string, const LedgerRow*> byKey;
    for (const LedgerRow& l : model)
        byKey[l.unit + "|" + l.csx + "|" + std::to_string(l.year) + "|" + std::to_string(l.month)] = &l;
    const auto rows = printedRows(printed(b, w));
    // Paper row r - 1 is held against screen row r, so both must have the same number of rows
    // before the loop.
    ASSERT_EQ(static_cast<long>(rows.size()), w.dw_1.rowCount()) << "printed ledger, " << order;
    for (long r = 1; r <= w.dw_1.rowCount(); ++r) {
        // The key comes from the screen and the figures from paper, so a print that ignored the
        // screen's order would put another row's figures against this key.
        const std::string key = w.dw_1.getItemString(r, "cdwdm").value_or("") + "|" +
                                w.dw_1.getItemString(r, "csx").value_or("") + "|" +
                                std::to_string(w.dw_1.getItem(r, "njzn").integer()) + "|" +
                                std::to_string(w.dw_1.getItem(r, "njzy").integer());
        ASSERT_TRUE(byKey.count(key)) << key;
        const LedgerRow& l = *byKey[key];
        const PrintedRow& p = rows[static_cast<std::size_t>(r - 1)];
        const std::string what = "printed ledger, " + order + ", " + key;
        sameAmount(p, "借方金额", l.debit, what);
        sameAmount(p, "贷方金额", l.credit, what);
        sameAmount(p, "期末余额", l.balance, what);
        sameRate(p, "月回收率",
                 l.credit == 0 ? std::nullopt : std::optional(double(l.debit) / double(l.credit)), what);
        // On paper the yearly rate is left out where it would be 0, so a zero debit so far leaves
        // the cell empty, just as a zero credit does. ledgerLines() expects 0 in those places for
        // the screen.
        const bool yearly = l.csx == "1" && l.debitSoFar != 0 && l.creditSoFar != 0;
        sameRate(p, "年回收率",
                 yearly ? std::optional(double(l.debitSoFar) / double(l.creditSoFar)) : std::nullopt, what);
        ++tally.rows;
    }
}

// Prints the same window three times: as retrieved, by descending balance and by ascending debit.
// The model's rows are fetched once, as a sort changes none of their figures.
TEST(CrossCheck, ThePrintedLedgerShowsEachRowsOwnFiguresWhateverTheOrderOnScreen) {
    forEverySeed("printed ledger", [](Books& b, Tally& tally) {
        w_acp402& w = ledger(b);
        const auto model = b.model.ledger(everySupplier(), b.criteria.fromMonth, b.criteria.toMonth);
        printedLedgerHolds(b, w, model, "as retrieved", tally);
        for (const char* keys : {"nqmye D", "njfje A"}) {
            ASSERT_EQ(utf8(w.dw_1.setSort(keys)), "");
            printedLedgerHolds(b, w, model, std::string("sorted by ") + keys, tally);
        }
    });
}

// The printed ledger's heading names the months it prints, before and after a preview and after the
// range changed through 查询范围.
TEST(CrossCheck, ThePrintedLedgerNamesTheMonthsOfTheRangeItPrints) {
    forEverySeed("printed ledger headings", [](Books& b, Tally& tally) {
        // The heading must be a text of its own on the first page, such as "2025.03" for 202503; a
        // longer text that contains it does not count.
        auto heads = [](const CheckPresenter::Paper& paper, const std::string& month) {
            const std::string heading = month.substr(0, 4) + "." + month.substr(4, 2);
            const auto& texts = paper.pages.front().texts;
            return std::any_of(texts.begin(), texts.end(),
                               [&](const PageText& t) { return t.text == heading; });
        };
        // The preview is closed as soon as it opens, so the command returns and the window can be
        // printed again.
        b.presenter.steps["w_sys_dwpreview"] = [](Window& preview) { preview.closeWindow(); };
        w_acp402& w = ledger(b);
        for (int round = 0; round < 2; ++round) {
            // A reference to the books' criteria, so it also shows the changes made at the end of
            // the round.
            const Criteria& c = b.criteria;
            const auto& paper = printed(b, w);
            EXPECT_TRUE(heads(paper, c.fromMonth) && heads(paper, c.toMonth))
                << "round " << round << ": the heading does not name " << c.fromMonth << " to " << c.toMonth;
            w.ue_preview();
            // This may invalidate the first paper's reference, which is no longer used from here
            // on.
            const auto& again = printed(b, w);
            EXPECT_TRUE(heads(again, c.fromMonth) && heads(again, c.toMonth))
                << "round " << round << ", after a preview: the heading does not name " << c.fromMonth
                << " to " << c.toMonth;
            tally.identities += 2;
            // Another range, a year earlier where the books allow.
            b.criteria.fromMonth = "202401";
            // The month of the year is kept: 202608 becomes 202508, and 202508 stays as it is. The
            // first month is moved to the books' first at the same time.
            b.criteria.toMonth =
                c.toMonth.substr(0, 4) == "2024" ? "202412" : "2025" + c.toMonth.substr(4, 2);
            // The command follows the change of the criteria, and the next round prints the
            // result. The one after the second round is not checked.
            w.ue_cus(1);
        }
    });
}

// Both windows are printed in the order they were retrieved, so the printed rows are matched with
// the model's by position.
TEST(CrossCheck, ThePrintedBalanceReportAndAgingShowTheModelsFigures) {
    forEverySeed("printed balance report and aging", [](Books& b, Tally& tally) {
        const Criteria& c = b.criteria;
        w_acp403& report = balanceReport(b);
        const auto balances = reportedBalances(b.model, everySupplier(), c);
        auto rows = printedRows(printed(b, report));
        ASSERT_EQ(rows.size(), balances.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            sameAmount(rows[i], "期初余额", balances[i].opening, balances[i].unit);
            sameAmount(rows[i], "借方金额", balances[i].debit, balances[i].unit);
            sameAmount(rows[i], "贷方金额", balances[i].credit, balances[i].unit);
            sameAmount(rows[i], "期末余额", balances[i].closing, balances[i].unit);
        }
        w_acp404& ages = aging(b);
        const auto aged = b.model.aging(everySupplier(), c.asOf, {30, 60, 90, 180, 365});
        rows = printedRows(printed(b, ages));
        ASSERT_EQ(rows.size(), aged.size());
        // The labels stand in the order of the model's bands, so the index of one is the index of
        // the other.
        const char* bands[] = {"0-30天", "31-60天", "61-90天", "91-180天", "181-365天", "365天以上"};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            sameAmount(rows[i], "余额", aged[i].total, aged[i].unit);
            for (std::size_t band = 0; band < kBands; ++band)
                sameAmount(rows[i], bands[band], aged[i].bands[band], aged[i].unit);
        }
        tally.rows += static_cast<long>(balances.size() + aged.size());
    });
}

// Matches printed rows with the model's by position, as both windows are printed without a sort.
TEST(CrossCheck, ThePrintedDocumentListAndConsistencyReportShowTheModelsFigures) {
    forEverySeed("printed document list and consistency report", [](Books& b, Tally& tally) {
        const std::string first = firstDayOf(b.criteria.fromMonth);
        const auto documents = b.model.documents(first, b.criteria.asOf);
        auto rows = printedRows(printed(b, documentList(b, first, b.criteria.asOf)));
        ASSERT_EQ(rows.size(), documents.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            sameAmount(rows[i], "金额", documents[i].nje, documents[i].cdjh);
            sameAmount(rows[i], "余额", documents[i].nye, documents[i].cdjh);
        }
        const auto findings = b.model.findings(" ", openSupplierBound(), first, b.criteria.asOf);
        rows = printedRows(printed(b, consistency(b, first, b.criteria.asOf)));
        ASSERT_EQ(rows.size(), findings.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A finding may lack any of these four figures; its cell must then be empty, not zero.
            sameAmount(rows[i], "金额", findings[i].amount, findings[i].cdjh);
            sameAmount(rows[i], "账面余额", findings[i].stored, findings[i].cdjh);
            sameAmount(rows[i], "计算余额", findings[i].computed, findings[i].cdjh);
            sameAmount(rows[i], "差额", findings[i].difference, findings[i].cdjh);
        }
        tally.rows += static_cast<long>(documents.size() + findings.size());
    });
}

}  // namespace
}  // namespace acp::testing_module
