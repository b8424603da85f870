// A statement that works long before its first row (sorting, grouping) still reports progress to the
// list that runs it, and a cancel then stops it: the list is marked partial, no error is shown.
#include <gtest/gtest.h>

#include "host/runtime/dataview/builders.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/dataview.h"
#include "tests/db/fixture.h"

namespace acp {
namespace {

// Counts to n and sums: no row comes until every number has been made (about a second for 3M).
ViewDef slowView() {
    ViewDef d;
    d.name = "d_slow_sum";
    d.retrievalKind = RetrievalKind::Select;
    d.retrieval =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000000) "
        "SELECT sum(i) FROM n";
    d.columns = {viewdef::whole("total")};
    d.detail = {viewdef::item("合计", "total")};
    return d;
}

class WaitProgress : public test::OnFixture {
  protected:
    void SetUp() override {
        OnFixture::SetUp();
        ASSERT_EQ(catalog.add(slowView()), "");
        ASSERT_TRUE(list.setDataObject("d_slow_sum"));
        list.setTransObject(t_.get());
        list.onDbError = [this](const DbStatus& s) { errors.push_back(utf8(s.text).str()); };
    }
    Catalog catalog;
    DataView list{catalog};
    std::vector<std::string> errors;
};

TEST_F(WaitProgress, TheWaitBeforeTheFirstRowReportsProgressAndTheRowComesWhenNotCancelled) {
    int asked = 0;
    list.onProgress = [&](long rows) {
        EXPECT_LE(rows, 1);
        if (rows == 0) ++asked;  // asked while no row has come
        return true;
    };
    EXPECT_EQ(list.retrieve({}), 1);
    EXPECT_GT(asked, 0) << "the wait was never reported";
    EXPECT_EQ(list.getItemNumber(1, "total").value_or(0), 4500001500000.0);
    EXPECT_FALSE(list.isPartial());
    EXPECT_TRUE(errors.empty());
}

TEST_F(WaitProgress, ACancelDuringTheWaitStopsTheStatementAndMarksTheEmptyListPartial) {
    list.onProgress = [](long) { return false; };
    long cancelledAt = -1;
    list.onCancel = [&](long rows) { cancelledAt = rows; };
    EXPECT_EQ(list.retrieve({}), 0);
    EXPECT_TRUE(list.isPartial());
    EXPECT_EQ(cancelledAt, 0);
    EXPECT_TRUE(errors.empty()) << "a cancel is not a failure";
    // The connection goes on: the next retrieval runs to its end.
    list.onProgress = [](long) { return true; };
    EXPECT_EQ(list.retrieve({}), 1);
    EXPECT_FALSE(list.isPartial());
}

}  // namespace
}  // namespace acp
