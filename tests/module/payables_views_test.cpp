// The data views of the payable documents inquiry, retrieved directly on a small database.
#include <gtest/gtest.h>

#include "host/db/sqlite.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/text.h"
#include "module/dataviews/dataviews.h"
#include "tests/module/payables_fixture.h"

namespace acp::testing_payables {
namespace {

// Each test adds its extra rows first and then calls open(), because views made by view() use the
// connection that open() stores.
class PayablesViews : public PayablesDb {
  protected:
    void SetUp() override {
        PayablesDb::SetUp();
        // Amounts and balances are whole hundredths: 10000 is 100.00. A01 to A04 cover the four
        // pairings of an open or zero balance with or without a voucher.
        add(Document{1, "A01", "2024-02-01", "S001", 10000, 4000, 0});                 // paid, no voucher
        add(Document{2, "A02", "2024-02-02", "S001", 10000, 4000, 7});                 // paid, vouchered
        add(Document{3, "A03", "2024-02-03", "S001", 10000, 0, 0});                    // settled, no voucher
        add(Document{4, "A04", "2024-02-04", "S002", 10000, 0, 8});                    // settled, vouchered
        // A05 stays out because its balance still equals its amount. A06 to A09 repeat A01's
        // amount, balance and missing voucher, so the one trait named beside each of them decides
        // its exclusion.
        add(Document{5, "A05", "2024-02-05", "S002", 10000, 10000, 0});                // untouched
        add(Document{6, "A06", "2024-02-06", "S002", 10000, 4000, 0, "1"});            // receivable
        add(Document{7, "A07", "2024-02-07", "S002", 10000, 4000, 0, "2", "Z01", 1});  // brought forward
        add(Document{8, "A08", "2024-02-08", "S002", 10000, 4000, 0, "2", "X02"});     // other preparer
        add(Document{9, "A09", "2025-01-08", "S002", 10000, 4000, 0});                 // outside the dates
        ASSERT_TRUE(addPayablesViews(catalog_).empty());
    }
    // Opens the finished database the way the module reads it.
    void open() {
        finish();
        GbkText error;
        db_ = openSqliteReadOnly(path_, error);
        ASSERT_TRUE(db_) << utf8(error);
    }
    std::unique_ptr<DataView> view(const std::string& name) {
        auto v = std::make_unique<DataView>(catalog_);
        EXPECT_TRUE(v->setDataObject(name)) << name;
        // The view gets a bare pointer and db_ keeps ownership; the fixture outlives the views,
        // which are local to the test bodies.
        v->setTransObject(db_.get());
        return v;
    }
    static std::vector<std::string> column(const DataView& v, const std::string& name) {
        std::vector<std::string> values;
        // Rows count from 1 to rowCount() inclusive, and a null gets a visible marker so it cannot
        // pass for an empty string.
        for (long r = 1; r <= v.rowCount(); ++r)
            values.push_back(v.getItemString(r, name).value_or("(null)"));
        return values;
    }

    Catalog catalog_;
    std::unique_ptr<Transaction> db_;
};

struct StatusCase {
    const char* view;
    const char* document;
};

TEST_F(PayablesViews, EachStatusSelectionFindsOnlyItsDocuments) {
    open();
    // The order is the preparer pattern, then a low and a high end each for supplier, number,
    // amount, balance and date. The runs of high bytes are upper ends above the ASCII codes used
    // here; the last date leaves out A09, and Z% leaves out A08 of X02.
    const std::vector<Value> args{"Z%",
                                  "",
                                  repeat("\xFE\xA0", 14),
                                  "",
                                  repeat("\xFE\xA0", 13),
                                  Decimal::fromInt(-9999999),
                                  Decimal::fromInt(9999999),
                                  Decimal::fromInt(-9999999),
                                  Decimal::fromInt(9999999),
                                  DateTime{1900, 1, 1},
                                  DateTime{2024, 12, 31}};
    for (auto [name, document] : {StatusCase{"d_acp401_yfk", "A01"}, StatusCase{"d_acp401_yfkyzd", "A02"},
                                  StatusCase{"d_acp401_yjq", "A03"}, StatusCase{"d_acp401_yjqyzd", "A04"}}) {
        auto v = view(name);
        ASSERT_EQ(v->retrieve(args), 1) << name << ": " << utf8(v->lastError().text);
        EXPECT_EQ(v->getItemString(1, "cdjh"), std::string(document)) << name;
        // A null becomes x and fails, so both columns must hold a value that is blank once
        // trimmed.
        EXPECT_EQ(trim(v->getItemString(1, "cdwmc").value_or("x")), "") << name;
        EXPECT_EQ(trim(v->getItemString(1, "ckmmc").value_or("x")), "") << name;
        EXPECT_EQ(v->getItemDecimal(1, "nje"), Decimal(10000, 2)) << name;
    }
}

TEST_F(PayablesViews, StatusSelectionsHonourTheirRangesAtBothEnds) {
    open();
    auto v = view("d_acp401_yfk");
    // Everything from A01 to A01 exactly, the amount and date ranges ending on the document's values.
    ASSERT_EQ(v->retrieve({"%", "S001", "S001", "A01", "A01", Decimal(10000, 2), Decimal(10000, 2),
                           Decimal(4000, 2), Decimal(4000, 2), DateTime{2024, 2, 1}, DateTime{2024, 2, 1}}),
              1)
        << utf8(v->lastError().text);
    // A balance range just above it finds nothing.
    EXPECT_EQ(v->retrieve({"%", "S001", "S001", "A01", "A01", Decimal(10000, 2), Decimal(10000, 2),
                           Decimal(4001, 2), Decimal(9000, 2), DateTime{2024, 2, 1}, DateTime{2024, 2, 1}}),
              0);
}

TEST_F(PayablesViews, SettlementVouchersComeInSettlementDateOrder) {
    // Voucher 31 is entered before 30 but dated two days after it, so entry order would give 31,
    // 30 instead of 30, 31.
    add(Settlement{"PO", "A01", "2", 31, "2024-03-03"});
    add(Settlement{"PO", "A01", "2", 30, "2024-03-01"});
    add(Settlement{"PO", "A01", "2", 0, "2024-03-02"});             // no voucher
    add(Settlement{"PO", "A01", "2", 39, "2024-03-02", "1"});       // not a live record
    add(Settlement{"PO", "A01", "1", 40, "2024-03-04"});            // receivable side
    add(Settlement{"RO", "A01", "2", 41, "2024-03-05"});            // other class
    // Its id and its date both come after those of document 1, so it is the second by either
    // measure.
    add(Document{20, "A01", "2024-03-01", "S002", 5000, 5000, 0});  // the number again, later
    open();
    for (const char* name : {"d_acp401_01_02", "d_acp401_01_03"}) {  // the table, and the combined view
        SCOPED_TRACE(name);
        auto v = view(name);
        // The third argument is the document id, which tells apart documents sharing a number.
        ASSERT_EQ(v->retrieve({"PO", "A01", std::int64_t{1}}), 2) << utf8(v->lastError().text);
        EXPECT_EQ(v->getItemNumber(1, "npzid"), 30);
        EXPECT_EQ(v->getItemNumber(2, "npzid"), 31);
        // The number's settlements are the first document's: the second has none.
        EXPECT_EQ(v->retrieve({"PO", "A01", std::int64_t{20}}), 0);
    }
}

// A06 exists on the receivable side, so its number finds nothing, and an empty number is no
// wildcard.
TEST_F(PayablesViews, TheDetailReadsOnlyPayableDocuments) {
    open();
    auto v = view("d_acp401_02");
    ASSERT_EQ(v->retrieve({"A01"}), 1) << utf8(v->lastError().text);
    EXPECT_EQ(v->getItemDecimal(1, "nye"), Decimal(4000, 2));
    EXPECT_EQ(v->retrieve({"A06"}), 0);
    EXPECT_EQ(v->retrieve({""}), 0);
}

TEST_F(PayablesViews, TheDocumentListPassesItsArgumentsToTheProcedure) {
    open();
    auto v = view("d_acp401_01");
    std::vector<Value> args{"S001",       "S001",
                            "",           repeat("\xFE\xA0", 13),
                            Decimal(),    Decimal::fromInt(-1),
                            Decimal(),    Decimal::fromInt(-1),
                            "1900/01/01", "2079/06/06",
                            "%",          0L,
                            "2"};
    // The pairs with an upper end of -1 do not hold back amounts of 100.00. The 0 in args[11] lets
    // documents through with or without a voucher, so A02 with voucher 7 is listed beside A01 and
    // A03.
    ASSERT_EQ(v->retrieve(args), 3) << utf8(v->lastError().text);
    EXPECT_EQ(column(*v, "cdjh"), (std::vector<std::string>{"A01", "A02", "A03"}));
    EXPECT_EQ(v->getItemString(1, "ckhmc"), "华北钢材公司"_gbk);
    // Voucher made: only the documents that carry one.
    args[11] = 1L;
    ASSERT_EQ(v->retrieve(args), 1);
    EXPECT_EQ(column(*v, "cdjh"), (std::vector<std::string>{"A02"}));
}

}  // namespace
}  // namespace acp::testing_payables
