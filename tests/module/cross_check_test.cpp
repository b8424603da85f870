// Every inquiry's rows on random books, driven through the windows, against the reference model:
// the rows themselves, the same figures after each sort of each column, under a filter and on paper,
// and the identities that tie the inquiries together for every unit.
#include <gtest/gtest.h>

#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/text.h"
#include "module/payables_inquiry/w_acp401.h"
#include "module/payables_inquiry/w_acp401_01.h"
#include "tests/module/cross_check.h"

namespace acp::testing_module {
namespace {

using namespace reference;

w_acp401& documentList(Books& b, const std::string& firstDay, const std::string& lastDay) {
    b.presenter.steps["w_acp401_01"] = [=](Window& w) {
        auto& d = dynamic_cast<w_acp401_01&>(w);
        d.djrqbegin.typeText(dateBox(firstDay));
        d.djrqend.typeText(dateBox(lastDay));
        d.cb_1.click();
    };
    return dynamic_cast<w_acp401&>(b.open("w_acp401"));
}

std::string firstDayOf(const std::string& month) {
    return month.substr(0, 4) + "-" + month.substr(4, 2) + "-01";
}

// The view shows `expected` in order, and the same rows, each with the same figures, after an
// ascending and a descending sort of every column it shows; under a filter that drops what `column`
// holds in the first row, the rest, each with its own figures still.
void holdsUnderSortAndFilter(DataView& v, Lines (*lines)(const DataView&), const Lines& expected,
                             const char* column, const std::string& what, Tally& tally) {
    const Lines shown = lines(v);
    ASSERT_EQ(shown, expected) << what << ": " << difference(shown, expected);
    tally.rows += static_cast<long>(expected.size());
    const Lines all = sorted(expected);
    const GridModel& grid = v.grid();
    for (int c = 0; c < grid.columnCount(); ++c) {
        for (const char* order : {" A", " D"}) {
            const std::string keys = grid.columnName(c) + order;
            ASSERT_EQ(utf8(v.setSort(keys)), "") << what << ", sorted by " << keys;
            const Lines after = sorted(lines(v));
            ASSERT_EQ(after, all) << what << ", sorted by " << keys << ": " << difference(after, all);
        }
    }
    ASSERT_EQ(utf8(v.setSort("")), "");
    if (expected.empty()) return;
    const Value first = v.getItem(1, column);
    const std::string filter = std::string(column) + " <> " +
                               (first.isText() ? "'" + first.text() + "'" : std::to_string(first.integer()));
    ASSERT_EQ(utf8(v.setFilter(filter)), "") << filter;
    const Lines kept = lines(v);
    for (const std::string& line : kept)
        EXPECT_TRUE(std::binary_search(all.begin(), all.end(), line))
            << what << ", filtered by " << filter << ", a row's figures changed: " << utf8(line);
    EXPECT_LT(kept.size(), all.size()) << what << ": the filter " << filter << " keeps every row";
    ASSERT_EQ(utf8(v.setFilter("")), "");
    ASSERT_EQ(sorted(lines(v)), all) << what << ": rows lost after the filter";
}

TEST(CrossCheck, TheDocumentListShowsEachDocumentOfItsDaysWithItsStoredFigures) {
    Tally tally;
    for (std::uint64_t seed : crossCheckSeeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Books b(seed);
        const std::string first = firstDayOf(b.criteria.fromMonth);
        w_acp401& w = documentList(b, first, b.criteria.asOf);
        const Lines expected = documentLines(b.model.documents(first, b.criteria.asOf));
        ASSERT_GT(expected.size(), 0u);
        holdsUnderSortAndFilter(w.dw_1, documentLines, expected, "cdwdm", "document list", tally);
        ++tally.seeds;
    }
    std::cout << tally.report("document list") << "\n";
}

}  // namespace
}  // namespace acp::testing_module
