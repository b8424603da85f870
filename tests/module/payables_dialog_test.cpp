// The query-range dialog of the payable documents inquiry, driven through the inquiry window.
#include <gtest/gtest.h>

#include "host/runtime/text.h"
#include "tests/module/payables_fixture.h"

namespace acp::testing_payables {
namespace {

using nlohmann::json;

// The upper bounds sent for empty boxes, written as raw GBK bytes: fourteen two-byte pairs for a
// supplier code and thirteen for a document number, so the two cannot be interchanged.
const std::string kSupplierOpenEnd = repeat("\xFE\xA0", 14);
const std::string kNumberOpenEnd = repeat("\xFE\xA0", 13);

// Builds the form in which the trace shows a text argument, both decoded and as hex bytes, so a
// difference in encoding shows up too. The input must already be GBK: plain ASCII literals can be
// passed as they are, Chinese text has to go through gbk() first.
json text(const std::string& gbkBytes) {
    return {{"text", utf8(gbkBytes)}, {"gbk", hex(gbkBytes)}};
}

// Restricted to the list's own view, so that retrievals for other views do not upset the counts.
std::vector<json> listRetrievals(const ScriptResult& r) {
    return events(r, "retrieve", "view", "d_acp401_01");
}

class PayablesDialog : public PayablesDb {
  protected:
    void SetUp() override {
        PayablesDb::SetUp();
        add(Document{1, "P001", "2024-03-05", "S001", 100000, 40000, 12});
    }
};

TEST_F(PayablesDialog, OkWithEveryBoxEmptyRetrievesTheOpenRanges) {
    ScriptResult r = run(R"(
open w_acp401
type djrqbegin ""
type djrqend ""
click cb_1
expect window w_acp401
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto retrievals = listRetrievals(r);
    ASSERT_EQ(retrievals.size(), 1u);
    // The arguments come in pairs of lower and upper bound: supplier, document number, amount,
    // balance and date. The preparer, the yzd flag and a fixed "2" follow. Empty boxes turn into
    // wide bounds, with -1 for a missing upper amount and % for the preparer.
    json expected = json::array({text(""), text(kSupplierOpenEnd), text(""), text(kNumberOpenEnd), "0", "-1",
                                 "0", "-1", text("1900/01/01"), text("2079/06/06"), text("%"), 0, text("2")});
    EXPECT_EQ(retrievals[0]["args"], expected);
    // The bytes are spelled out here so that the check does not depend on repeat() and hex(),
    // which the expected value above is built with.
    EXPECT_EQ(retrievals[0]["args"][1]["gbk"], "fea0fea0fea0fea0fea0fea0fea0fea0fea0fea0fea0fea0fea0fea0");
    EXPECT_EQ(retrievals[0]["args"][3]["gbk"], "fea0fea0fea0fea0fea0fea0fea0fea0fea0fea0fea0fea0fea0");
}

TEST_F(PayablesDialog, ReopeningAfterEmptyBoxesShowsEmptyBoxesAndNotGivenDates) {
    // The substitutes used for the retrieval must not leak back into the dialog: the preparer
    // shows empty and not %, the dates 0000/00/00 and not 1900/01/01, and the upper balance 0.00
    // and not -1.
    ScriptResult r = run(R"(
open w_acp401
type djrqbegin ""
type djrqend ""
click cb_1
menu 1
expect text zdr ""
expect text khdm1 ""
expect text khdm2 ""
expect text djbhbegin ""
expect text djbhend ""
expect text djrqbegin 0000/00/00
expect text djrqend 0000/00/00
expect text djjebegin 0.00
expect text djyeend 0.00
click cb_2
expect window w_acp401
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    // Cancel on a reopening retrieves again with the unchanged criteria.
    auto retrievals = listRetrievals(r);
    ASSERT_EQ(retrievals.size(), 2u);
    EXPECT_EQ(retrievals[1]["args"], retrievals[0]["args"]);
}

TEST_F(PayablesDialog, FirstOpeningShowsTheAccountingPeriodAndFocusesThePreparer) {
    // The proposed dates are the bounds of the accounting period. Confirming them untouched must
    // send the same two dates as arguments 8 and 9.
    ScriptResult r = run(R"(
open w_acp401
expect window w_acp401_01
expect focus zdr
expect text djrqbegin 2024/01/01
expect text djrqend 2024/12/31
click cb_1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto retrievals = listRetrievals(r);
    ASSERT_EQ(retrievals.size(), 1u);
    EXPECT_EQ(retrievals[0]["args"][8], text("2024/01/01"));
    EXPECT_EQ(retrievals[0]["args"][9], text("2024/12/31"));
}

TEST_F(PayablesDialog, BlanksAroundTypedValuesAreRemovedAndReopeningShowsThem) {
    ScriptResult r = run(R"(
open w_acp401
type zdr " Z01 "
type khdm1 " S001 "
type khdm2 "  S002"
type djbhbegin " P001"
type djbhend "P009  "
click yzd
click cb_1
menu 1
expect text zdr Z01
expect text khdm1 S001
expect text khdm2 S002
expect text djbhbegin P001
expect text djbhend P009
click cb_2
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto retrievals = listRetrievals(r);
    ASSERT_EQ(retrievals.size(), 2u);
    const json& args = retrievals[0]["args"];
    EXPECT_EQ(args[0], text("S001"));
    EXPECT_EQ(args[1], text("S002"));
    EXPECT_EQ(args[2], text("P001"));
    EXPECT_EQ(args[3], text("P009"));
    EXPECT_EQ(args[10], text("Z01"));
    // The click on yzd turns this flag from 0 into 1.
    EXPECT_EQ(args[11], 1);
}

TEST_F(PayablesDialog, TypedAmountsAndDatesReachTheRetrieval) {
    ScriptResult r = run(R"(
open w_acp401
type djjebegin 100
type djjeend 2000.5
type djyebegin 0
type djyeend 0
type djrqbegin 2024/02/01
type djrqend 2024/02/29
click cb_1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto retrievals = listRetrievals(r);
    ASSERT_EQ(retrievals.size(), 1u);
    const json& args = retrievals[0]["args"];
    // Amounts are compared as decimals, so that 100 and 100.00 count as equal. Decimal(200050, 2)
    // is 2000.50.
    EXPECT_EQ(Decimal::parse(args[4].get<std::string>()), Decimal::fromInt(100));
    EXPECT_EQ(Decimal::parse(args[5].get<std::string>()), Decimal(200050, 2));
    // A zero upper bound is passed as -1, as an empty one would be.
    EXPECT_EQ(args[6], "0");
    EXPECT_EQ(args[7], "-1");
    EXPECT_EQ(args[8], text("2024/02/01"));
    EXPECT_EQ(args[9], text("2024/02/29"));
}

TEST_F(PayablesDialog, DatesOfTheFirstDayOf1900AreTakenAsNotGiven) {
    // Taken literally, an upper bound of 1900/01/01 would exclude practically every document. It
    // is replaced by 2079/06/06 instead, and confirming the reopened dialog, which shows both
    // dates as not given, leads to the same arguments.
    ScriptResult r = run(R"(
open w_acp401
type djrqbegin 1900/01/01
type djrqend 1900/01/01
click cb_1
menu 1
expect text djrqbegin 0000/00/00
expect text djrqend 0000/00/00
click cb_1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto retrievals = listRetrievals(r);
    ASSERT_EQ(retrievals.size(), 2u);
    for (const json& retrieval : retrievals) {
        EXPECT_EQ(retrieval["args"][8], text("1900/01/01"));
        EXPECT_EQ(retrieval["args"][9], text("2079/06/06"));
    }
}

struct RejectedCode {
    const char* box;
    const char* rejected;  // not in the box's table (X09 is a person of another category)
    const char* accepted;
    // The box that receives the focus once Enter has accepted the code.
    const char* next;
    // Held as UTF-8 and converted with gbk() before it is compared with the trace.
    const char* message;
};

class PayablesLookUp : public PayablesDialog, public ::testing::WithParamInterface<RejectedCode> {};

TEST_P(PayablesLookUp, ACodeNotFoundIsReportedAndKeepsTheFocusUntilAKnownOneIsEntered) {
    // X09 does exist as a person, so its rejection in zdr shows that the category is checked and
    // not merely the presence of the code.
    exec("INSERT INTO bm_gr (cgrdm, cgrmc, cgrlbdm) VALUES ('X09', 'x', '12')");
    const RejectedCode& c = GetParam();
    const std::string box = c.box;
    // The code is checked when Enter is pressed. A rejected one leaves the focus where it was, so
    // the accepted code can be typed into the same box and Enter then moves on.
    ScriptResult r =
        run("open w_acp401\n"
            "type " +
            box + " " + c.rejected +
            "\n"
            "key " +
            box +
            " enter\n"
            "expect focus " +
            box +
            "\n"
            "type " +
            box + " " + c.accepted +
            "\n"
            "key " +
            box +
            " enter\n"
            "expect focus " +
            c.next +
            "\n"
            "click cb_2\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto messages = events(r, "message");
    // Exactly one message: neither the accepted code nor leaving through cb_2 may raise another.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], text(gbk(c.message)));
}

// The next boxes follow the dialog's order, zdr, khdm1, khdm2, djbhbegin. X09 is used for khdm2 as
// well, where a person's code must not pass as a supplier's.
INSTANTIATE_TEST_SUITE_P(
    Boxes, PayablesLookUp,
    ::testing::Values(RejectedCode{"zdr", "X09", "Z01", "khdm1", "所输【 个人代码 】不存在"},
                      RejectedCode{"khdm1", "S999", "S001", "khdm2", "所输【 供应商代码 】不存在"},
                      RejectedCode{"khdm2", "X09", "S002", "djbhbegin", "所输【 供应商代码 】不存在"}));

TEST_F(PayablesDialog, PickingAPreparerListsThePreparersAndLeavesTheFocusInTheBox) {
    // This person of another category must not appear in the list, which is why the pick for zdr
    // expects a single row. Unlike Enter, picking a code leaves the focus in the same box.
    exec("INSERT INTO bm_gr (cgrdm, cgrmc, cgrlbdm) VALUES ('X09', 'x', '12')");
    ScriptResult r = run(R"(
open w_acp401
pick zdr
expect window w_sys_codelist
expect rows dw_1 1
dblclick dw_1 1
expect window w_acp401_01
expect text zdr Z01
expect focus zdr
pick khdm2
expect rows dw_1 2
dblclick dw_1 2
expect text khdm2 S002
expect focus khdm2
click cb_1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto retrievals = listRetrievals(r);
    ASSERT_EQ(retrievals.size(), 1u);
    EXPECT_EQ(retrievals[0]["args"][1], text("S002"));
    EXPECT_EQ(retrievals[0]["args"][10], text("Z01"));
}

TEST_F(PayablesDialog, CancelAtTheFirstOpeningClosesTheWindowWithoutRetrieving) {
    // No list has been retrieved yet, so Cancel closes the inquiry window too. On a reopened
    // dialog Cancel returns to the window and retrieves with the earlier criteria.
    ScriptResult r = run(R"(
open w_acp401
click cb_2
expect window ""
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(listRetrievals(r).empty());
    EXPECT_TRUE(events(r, "message").empty());
}

TEST_F(PayablesDialog, AnUnsetAccountingPeriodKeepsTheWindowFromOpening) {
    // Without a period there are no dates to propose. The opening then ends before the dialog
    // appears, and without a message.
    exec("DELETE FROM acr_kjqj");
    ScriptResult r = run(R"(
open w_acp401
expect window ""
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(events(r, "open", "window", "w_acp401_01").empty());
    EXPECT_TRUE(events(r, "message").empty());
}

TEST_F(PayablesDialog, ADocumentNumberStopsAtThirteenCharacters) {
    // The box cuts off what goes beyond its length while typing, so the trailing 2345 is dropped
    // and no message is needed.
    ScriptResult r = run(R"(
open w_acp401
type djbhend P0000000000012345
expect text djbhend P000000000001
click cb_2
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

}  // namespace
}  // namespace acp::testing_payables
