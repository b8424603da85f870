// The stored procedures of the SQLite backend against the hand-computed fixture (fixture.h).
#include <gtest/gtest.h>

#include "host/db/procedures.h"
#include "tests/db/fixture.h"

namespace acp::test {
namespace {

using VT = ValueType;

// Tests run the procedures through the inherited t_ and compare the rows with literals. The two
// helpers return plain strings, so a mismatch prints readable values.
class Procedures : public OnFixture {
  protected:
    // Returns column 1 of each row in the order the rows arrive, so comparing the result checks
    // order as well as membership. The status check matters for the cases that expect an empty
    // list: without it, a call that failed would look like one that matched nothing. It is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    std::vector<std::string> numbers401(const Params& p) {
        std::vector<std::string> out;
        for (auto& r : rows(t_->call("pr_acr401_01", p, k401Types))) out.push_back(text(r[1]));
        EXPECT_TRUE(t_->status().ok()) << utf8(t_->status().text);
        return out;
    }
    // The query plan of `sql`, one step per line.
    std::string plan(const std::string& sql, const Params& bound) {
        std::string out;
        // SQLite answers EXPLAIN QUERY PLAN with four columns, and only the last, the readable
        // description of the step, is kept. The newline after each step lets a caller match the
        // end of a step as well as its beginning.
        for (auto& r :
             rows(t_->select("EXPLAIN QUERY PLAN " + sql, bound, {VT::Long, VT::Long, VT::Long, VT::Text})))
            out += text(r[3]) + "\n";
        return out;
    }
};

using Numbers = std::vector<std::string>;
// This is the order the rows are expected in, not number order: YF0000000008 comes before
// YF0000000007. The expected lists below keep that order too, because comparing vectors is
// sensitive to it.
const Numbers kAllPayable{"YF0000000001", "YF0000000002", "YF0000000003", "YF0000000004",
                          "YF0000000005", "YF0000000006", "YF0000000008", "YF0000000007"};

TEST_F(Procedures, DocumentsWithOpenRangesListEveryPayableDocumentOnly) {
    // The credit note (YF0000000007) and the overpaid invoice (YF0000000008) included.
    EXPECT_EQ(numbers401(open401()), kAllPayable);
}

TEST_F(Procedures, DocumentRangesIncludeBothEnds) {
    // `changes` holds only the arguments that differ from open401(), so each case shows the filter
    // it is about.
    struct Case {
        const char* what;
        Params changes;
        Numbers expected;
    };
    // Many bounds sit exactly on a stored value, so turning an inclusive comparison into a strict
    // one drops a row. The amounts 250 and 500 belong to YF0000000003 and YF0000000002, and
    // Decimal(25000, 2) is the same 250.00 given as a decimal. YF0000000004 is stamped 23:59:59 on
    // 2026/01/31, so a one-day range finds it only if the upper date covers the whole day. For the
    // preparer, `_` stands for one character, and "ab%" must not find AB01.
    const std::vector<Case> cases{
        {"supplier range",
         {{"as_khdm1", "000002"}, {"as_khdm2", "000004"}},
         {"YF0000000004", "YF0000000005", "YF0000000006", "YF0000000008", "YF0000000007"}},
        {"document range",
         {{"as_djdm1", "YF0000000002"}, {"as_djdm2", "YF0000000003"}},
         {"YF0000000002", "YF0000000003"}},
        {"amount range", {{"as_djje1", 250.0}, {"as_djje2", 500.0}}, {"YF0000000002", "YF0000000003"}},
        {"amount as decimal",
         {{"as_djje1", Decimal(25000, 2)}, {"as_djje2", Decimal(50000, 2)}},
         {"YF0000000002", "YF0000000003"}},
        {"amount, open upper", {{"as_djje1", 500.0}}, {"YF0000000001", "YF0000000002"}},
        {"amount, huge bounds", {{"as_djje1", -1.0e300}, {"as_djje2", 1.0e300}}, kAllPayable},
        {"amount, open lower", {{"as_djje2", 50.0}}, {"YF0000000005", "YF0000000008", "YF0000000007"}},
        {"amount, negative range", {{"as_djje1", -30.0}, {"as_djje2", -0.01}}, {"YF0000000007"}},
        {"balance range",
         {{"as_djye1", 70.0}, {"as_djye2", 250.0}},
         {"YF0000000003", "YF0000000004", "YF0000000006"}},
        {"balance zero upper", {{"as_djye2", 0.0}}, {"YF0000000002", "YF0000000008", "YF0000000007"}},
        {"balance, negative lower",
         {{"as_djye1", -15.0}, {"as_djye2", 80.0}},
         {"YF0000000002", "YF0000000004", "YF0000000005", "YF0000000006", "YF0000000008"}},
        {"date range by day",
         {{"as_djrq1", "2026/01/15"}, {"as_djrq2", "2026/01/31"}},
         {"YF0000000002", "YF0000000004", "YF0000000006", "YF0000000008"}},
        {"one day up to its last second",
         {{"as_djrq1", "2026/01/31"}, {"as_djrq2", "2026/01/31"}},
         {"YF0000000004"}},
        {"every day the dialogs take", {{"as_djrq1", "0001/01/01"}, {"as_djrq2", "9999/12/31"}}, kAllPayable},
        {"days before any document", {{"as_djrq1", "1700/01/01"}, {"as_djrq2", "1752/12/31"}}, {}},
        {"preparer exact", {{"as_zdr", "AB01"}}, {"YF0000000005"}},
        {"preparer is case-sensitive", {{"as_zdr", "ab%"}}, {}},
        {"preparer pattern",
         {{"as_zdr", "10_1"}},
         {"YF0000000001", "YF0000000002", "YF0000000003", "YF0000000004", "YF0000000006", "YF0000000008",
          "YF0000000007"}},
        {"voucher made", {{"as_yzd", 1}}, {"YF0000000004"}},
        {"receivable side", {{"as_sfbs", "1"}}, {"YS0000000001", "YF0000000001"}},
    };
    // Each case starts again from open401(), so no change carries over to the next. EXPECT lets
    // the remaining cases run after a mismatch, and `what` names the one that failed.
    for (const auto& c : cases) EXPECT_EQ(numbers401(with(open401(), c.changes)), c.expected) << c.what;
}

// The statement form chosen for the arguments reads the index of the range that narrows the query.
TEST_F(Procedures, DocumentQueriesUseTheIndexOfTheirNarrowRange) {
    struct Case {
        const char* what;
        Params changes;
        const char* index;
    };
    // These are the texts SQLite prints for a plan step. It writes > and < for inclusive bounds as
    // well, so they say which columns are searched, not whether the ends count. With open ranges
    // the step is still a search on cdwdm, the same as for a supplier range.
    const std::vector<Case> cases{
        {"open ranges", {}, "PRIMARY KEY (csfbs=? AND cdwdm>? AND cdwdm<?)"},
        {"supplier range",
         {{"as_khdm1", "000002"}, {"as_khdm2", "000002"}},
         "PRIMARY KEY (csfbs=? AND cdwdm>? AND cdwdm<?)"},
        {"number range",
         {{"as_djdm1", "YF0000000002"}, {"as_djdm2", "YF0000000002"}},
         "INDEX acpb11c_djh (csfbs=? AND cdjh>? AND cdjh<?)"},
        {"date range",
         {{"as_djrq1", "2026/01/15"}, {"as_djrq2", "2026/01/15"}},
         "INDEX acpb11c_djrq (csfbs=? AND ddjrq>? AND ddjrq<?)"},
    };
    const db::Procedure* proc = db::findProcedure("pr_acr401_01");
    ASSERT_TRUE(proc);
    for (const auto& c : cases) {
        Params bound;
        // An empty string means the arguments were accepted and `bound` is filled. This is an
        // ASSERT because the next line both chooses the statement from `bound` and binds it; a
        // plan made from rejected arguments would mean nothing.
        ASSERT_EQ(utf8(db::prepareArguments(*proc, with(open401(), c.changes), bound)), "");
        const std::string steps = plan(proc->sqlFor(bound), bound);
        // The `a` is the table alias used inside the statement, so renaming it there breaks this
        // match although the index is still used.
        EXPECT_NE(steps.find("SEARCH a USING " + std::string(c.index)), std::string::npos) << c.what << "\n"
                                                                                           << steps;
    }
}

TEST_F(Procedures, DocumentRowsCarryTheJoinedNames) {
    // The same number at both ends narrows the result to one document, whose columns can then be
    // checked by position.
    auto r = rows(t_->call("pr_acr401_01",
                           with(open401(), {{"as_djdm1", "YF0000000004"}, {"as_djdm2", "YF0000000004"}}),
                           k401Types));
    ASSERT_EQ(r.size(), 1u);
    const auto& row = r[0];
    EXPECT_EQ(row[0], Value(std::int64_t{4}));
    // The time of day must survive as stored; a value cut to the date would fail here.
    EXPECT_EQ(row[2], Value(DateTime{2026, 1, 31, 23, 59, 59}));
    EXPECT_EQ(amount(row[6]), "80.00");
    EXPECT_EQ(amount(row[7]), "80.00");
    EXPECT_EQ(row[9], Value(std::int64_t{12}));
    EXPECT_EQ(text(row[10]), "2");
    EXPECT_EQ(text(row[11]), "FP0000000004");
    EXPECT_EQ(text(row[12]), "FP");
    EXPECT_EQ(utf8(text(row[14])), "北京恒达机械有限公司");
    EXPECT_EQ(utf8(text(row[15])), "应付账款-材料款");
    EXPECT_EQ(utf8(text(row[16])), "王建国");
    EXPECT_EQ(row[17], Value(DateTime{2026, 2, 1, 0, 0, 0}));
    EXPECT_EQ(utf8(text(row[18])), "转账");
    EXPECT_EQ(row[19], Value(std::int64_t{3}));
    // Without a voucher the voucher columns are null.
    auto open = rows(t_->call("pr_acr401_01", with(open401(), {{"as_djdm2", "YF0000000001"}}), k401Types));
    // Only the upper number was set, so the lower end is still open and YF0000000001 is the one
    // number that fits. Columns 17 and 19, which held a date and a number for YF0000000004, must
    // now be null rather than zero or empty.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open[0][17].isNull());
    EXPECT_TRUE(open[0][19].isNull());
}

TEST_F(Procedures, BadArgumentsGiveClearStatuses) {
    // Month 13 does not exist. The call must return null and the status must name the offending
    // argument, so the user can tell which field to correct.
    EXPECT_EQ(t_->call("pr_acr401_01", with(open401(), {{"as_djrq1", "2026/13/45"}}), k401Types), nullptr);
    EXPECT_NE(utf8(t_->status().text).str().find("as_djrq1"), std::string::npos) << utf8(t_->status().text);
    Params missing = open401();
    // Drops the last argument of open401(). The message expected below names as_sfbs, so this test
    // relies on as_sfbs staying last in that list.
    missing.pop_back();
    EXPECT_EQ(t_->call("pr_acr401_01", missing, k401Types), nullptr);
    EXPECT_NE(utf8(t_->status().text).str().find("缺少参数 @as_sfbs"), std::string::npos);
    Params extra = open401();
    extra.push_back({"as_other", 1});
    EXPECT_EQ(t_->call("pr_acr401_01", extra, k401Types), nullptr);
    EXPECT_NE(utf8(t_->status().text).str().find("as_other"), std::string::npos);
    // Names as a server would write them are accepted.
    Params at = open401();
    // Only the names change here; the values stay those of the open query, so the result must be
    // the full list.
    for (auto& p : at) p.name = "@" + p.name;
    // The owner prefix "dbo." and the ";1" suffix must be accepted along with the @ names. Eight
    // is the size of kAllPayable.
    EXPECT_EQ(rows(t_->call("dbo.pr_acr401_01;1", at, k401Types)).size(), 8u);
}

// Arguments shared by the per-unit procedures: the kind of unit, the code range, the month range
// as yyyymm, and the side, fixed at "2". The test of both settlement paths reads the kind and
// lower code back by position, so keep these two first.
Params ledger(const std::string& kind, const std::string& dm1, const std::string& dm2,
              const std::string& rq1 = "202601", const std::string& rq2 = "202602") {
    return {{"as_dx1", kind}, {"as_dm1", dm1}, {"as_dm2", dm2},
            {"as_rq1", rq1},  {"as_rq2", rq2}, {"as_bs", "2"}};
}

// Fields in order: row kind, label, year, month, unit, balance, debit, credit. Column 5 is left
// out. A year or month that is not an integer prints as "null", which keeps it distinct from 0.
std::string line402(const std::vector<Value>& r) {
    auto num = [](const Value& v) { return v.isLong() ? std::to_string(v.integer()) : "null"; };
    return text(r[0]) + "|" + utf8(text(r[1])) + "|" + num(r[2]) + "|" + num(r[3]) + "|" + text(r[4]) + "|" +
           amount(r[6]) + "|" + amount(r[7]) + "|" + amount(r[8]);
}

TEST_F(Procedures, LedgerHasOpeningMonthAndYearRowsWithHandComputedBalances) {
    std::vector<std::string> got;
    for (auto& r : rows(t_->call("pr_acr402_01", ledger("供应商"_gbk, "000001", "000002"), k402Types)))
        got.push_back(line402(r));
    ASSERT_TRUE(t_->status().ok()) << utf8(t_->status().text);
    // Each balance is the previous one plus credit minus debit. For 000001, January gives 1000.00
    // + 500.00 - 400.00 = 1100.00 and February 1100.00 + 250.00 - 500.00 = 850.00. The closing
    // year row repeats the last balance with zero movements. 000002 has no February row because
    // nothing moved in that month, yet its year row still names February, where the range stops.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "0|期初余额|2026|0|000001|1000.00|0.00|0.00",
                       "1|2026|2026|1|000001|1100.00|400.00|500.00",
                       "1|2026|2026|2|000001|850.00|500.00|250.00",
                       "2|2026年2月末余额|2026|0|000001|850.00|0.00|0.00",
                       "0|期初余额|2026|0|000002|0.00|0.00|0.00",
                       "1|2026|2026|1|000002|80.00|0.00|80.00",
                       "2|2026年2月末余额|2026|0|000002|80.00|0.00|0.00",
                   }));
}

TEST_F(Procedures, LedgerAcrossYearsHasAYearRowPerYearNamedForTheMonthItStopsAt) {
    std::vector<std::string> got;
    for (auto& r : rows(t_->call("pr_acr402_01", ledger("供应商"_gbk, "000001", "000001", "202512", "202601"),
                                 k402Types)))
        got.push_back(line402(r));
    // Both year rows come after the month rows, so the 2025 row must carry the balance at the end
    // of 2025, 1000.00, and not the latest one, 1100.00. Its label says year end because the range
    // includes December 2025, while 2026 stops at January and is named for that month.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "0|期初余额|2025|0|000001|0.00|0.00|0.00",
                       "1|2025|2025|12|000001|1000.00|0.00|1000.00",
                       "1|2026|2026|1|000001|1100.00|400.00|500.00",
                       "2|2025年末余额|2025|0|000001|1000.00|0.00|0.00",
                       "2|2026年1月末余额|2026|0|000001|1100.00|0.00|0.00",
                   }));
}

TEST_F(Procedures, LedgerByClassUsesGbkOrderOfTheClassRange) {
    // Keeping just the kind "0" rows gives one line per unit, including units without documents.
    // The range starts at 190001, before any fixture document, so each opening balance is 0.00.
    // GBK places these common characters in pinyin order: lin, pu, yi, with er ahead of them all.
    std::vector<std::string> units;
    for (auto& r :
         rows(t_->call("pr_acr402_01", ledger("供应商分类"_gbk, "临时"_gbk, "一级"_gbk, "190001", "207906"),
                       k402Types)))
        if (text(r[0]) == "0") units.push_back(utf8(text(r[4])) + ":" + amount(r[6]));
    // 二级 sorts before 临时 in GBK and stays out; 一级 has no documents but is a unit of the range.
    EXPECT_EQ(units, (std::vector<std::string>{"临时:0.00", "普通:0.00", "一级:0.00"}));
}

// Columns are rearranged to read as a sum: unit, opening, debit, credit, closing. For 000001 that
// is 1000.00 - 900.00 + 750.00 = 850.00.
std::string line403(const std::vector<Value>& r) {
    return text(r[0]) + "|" + amount(r[5]) + "|" + amount(r[2]) + "|" + amount(r[3]) + "|" + amount(r[4]);
}

TEST_F(Procedures, BalancesHaveOpeningMovementsAndClosingWithinTheBalanceRange) {
    // The default upper code is made of high bytes that sort after any digit, and the lower code "
    // " sorts before them, so together they leave the supplier range open.
    auto lines = [&](Value ye1, Value ye2, const std::string& dm2 = std::string(repeat("\xFE\xA0", 6))) {
        std::vector<std::string> got;
        for (auto& r :
             rows(t_->call("pr_acr403_01", balanceArgs(ledger("供应商"_gbk, " ", dm2), ye1, ye2), k403Types)))
            got.push_back(line403(r));
        EXPECT_TRUE(t_->status().ok()) << utf8(t_->status().text);
        return got;
    };
    const double lo = -999999999999.99, hi = 999999999999.99;
    // 000003 has neither balance nor movement and is still listed, because 0.00 lies within the
    // bounds.
    EXPECT_EQ(lines(lo, hi),
              (std::vector<std::string>{"000001|1000.00|900.00|750.00|850.00", "000002|0.00|0.00|80.00|80.00",
                                        "000003|0.00|0.00|0.00|0.00", "000004|0.00|65.00|90.00|25.00"}));
    // Null bounds are none: every unit, or every one up to the upper bound.
    EXPECT_EQ(lines(Value(), Value()), lines(lo, hi));
    // The upper bound is inclusive: 000004 closes at exactly 25.00 and stays in, while 80.00 and
    // 850.00 fall out.
    EXPECT_EQ(lines(Value(), 25.0),
              (std::vector<std::string>{"000003|0.00|0.00|0.00|0.00", "000004|0.00|65.00|90.00|25.00"}));
    // The bounds apply to the closing balance. 000001 is left out with 850.00, and both ends,
    // 25.00 and 80.00, are matched exactly.
    EXPECT_EQ(lines(25.0, 80.0),
              (std::vector<std::string>{"000002|0.00|0.00|80.00|80.00", "000004|0.00|65.00|90.00|25.00"}));
    // Equal decimal bounds select the single balance 850.00.
    EXPECT_EQ(lines(Decimal(85000, 2), Decimal(85000, 2)),
              (std::vector<std::string>{"000001|1000.00|900.00|750.00|850.00"}));
    // Two filters act together here: the lower bound of 0.01 removes 000003 with its zero balance,
    // and the upper code removes 000004.
    EXPECT_EQ(lines(0.01, hi, "000003"), (std::vector<std::string>{"000001|1000.00|900.00|750.00|850.00",
                                                                   "000002|0.00|0.00|80.00|80.00"}));
}

TEST_F(Procedures, BalancesByClassAddTheirSuppliers) {
    std::vector<std::string> got;
    for (auto& r :
         rows(t_->call("pr_acr403_01",
                       balanceArgs(ledger("供应商分类"_gbk, "临时"_gbk, "一级"_gbk, "202601", "202612"),
                                   -999999999999.99, 999999999999.99),
                       k403Types)))
        got.push_back(utf8(text(r[0])) + "|" + utf8(text(r[1])) + "|" + amount(r[4]));
    // 一级 has nothing to add up and still gets a row with 0.00, like a supplier without documents.
    EXPECT_EQ(got, (std::vector<std::string>{"临时|零星|850.00", "普通|常规|120.00", "一级|核心|0.00"}));
}

// An open unit range reads the side's settlements in document-number order, a narrow one searches
// each document's settlements; either way of reaching them gives the same rows.
TEST_F(Procedures, UnitProceduresReachSettlementsByRangeAndAgreeEitherWay) {
    struct Case {
        const char* procedure;
        Params args;
        const std::vector<VT>& types;
        const char* settlements;  // the plan step that reads acpb02
    };
    // The closing parenthesis and newline make this match only a step that searches by side alone.
    // The pattern for the other path is left open after cdjh, so further index terms may follow
    // it.
    const char* kWholeSide = "SEARCH s USING COVERING INDEX acpb02_djh (csfbs=?)\n";
    const char* kByDocument = "SEARCH s USING COVERING INDEX acpb02_djh (csfbs=? AND cdjh=?";
    const Params open = ledger("供应商"_gbk, " ", kOpenCode, "202601", "202602");
    const Params classes = ledger("供应商分类"_gbk, "", kOpenCode, "202601", "202602");
    const Params some = ledger("供应商"_gbk, "000001", "000002", "202601", "202602");
    const std::vector<Case> cases{
        {"pr_acr402_01", open, k402Types, kWholeSide},
        {"pr_acr402_01", classes, k402Types, kWholeSide},
        {"pr_acr402_01", some, k402Types, kByDocument},
        {"pr_acr403_01", balanceArgs(open, -1.0e12, 1.0e12), k403Types, kWholeSide},
        {"pr_acr403_01", balanceArgs(classes, -1.0e12, 1.0e12), k403Types, kWholeSide},
        {"pr_acr403_01", balanceArgs(some, -1.0e12, 1.0e12), k403Types, kByDocument},
    };
    for (const auto& c : cases) {
        const db::Procedure* proc = db::findProcedure(c.procedure);
        // The comparison below assumes exactly two forms, proc->sql and variants[0]. Adding
        // another variant stops the test here, so the new form cannot go uncompared.
        ASSERT_TRUE(proc && proc->variants.size() == 1);
        Params bound;
        ASSERT_EQ(utf8(db::prepareArguments(*proc, c.args, bound)), "");
        const std::string what = std::string(c.procedure) + " " + utf8(bound.front().value.text()) + " " +
                                 (bound[1].value.text().empty() ? "open" : bound[1].value.text());
        const std::string steps = plan(proc->sqlFor(bound), bound);
        EXPECT_NE(steps.find(c.settlements), std::string::npos) << what << "\n" << steps;
        // Runs a given form directly with the same bound arguments, whichever one sqlFor would
        // choose. Every column goes into the line, and nulls are spelled out so that they differ
        // from empty text.
        auto all = [&](const std::string& sql) {
            std::vector<std::string> out;
            for (auto& r : rows(t_->select(sql, bound, c.types))) {
                std::string line;
                for (const Value& v : r) line += (v.isNull() ? "null" : utf8(v.as(VT::Text).text())) + "|";
                out.push_back(line);
            }
            EXPECT_TRUE(t_->status().ok()) << what << ": " << utf8(t_->status().text);
            return out;
        };
        const std::vector<std::string> byUnit = all(proc->sql), byNumber = all(proc->variants[0]);
        // Two empty results would be equal too, so some rows are required before agreement counts
        // for anything.
        EXPECT_GE(byUnit.size(), 2u) << what;
        EXPECT_EQ(byUnit, byNumber) << what;
    }
}

TEST_F(Procedures, DetailBlocksStartWithTheOpeningRowAndRunInDateOrder) {
    std::vector<std::string> got;
    for (auto& r : rows(t_->call("pr_acr404_01", ledger("供应商"_gbk, "000001", "000002"), k404Types))) {
        // Fields: row kind, unit, day, document number, debit, credit, running balance. Only the
        // first ten characters of the date are kept, which drops the time of day.
        got.push_back(text(r[0]) + "|" + text(r[1]) + "|" + r[3].as(VT::Text).text().substr(0, 10) + "|" +
                      text(r[5]) + "|" + amount(r[8]) + "|" + amount(r[9]) + "|" + amount(r[10]));
    }
    ASSERT_TRUE(t_->status().ok()) << utf8(t_->status().text);
    // The balance runs row by row: 1000.00 - 400.00 = 600.00, then + 500.00 = 1100.00, - 500.00 =
    // 600.00 and + 250.00 = 850.00. Kind 0 is dated the first day of the range and kind 9 the
    // last; kind 9 repeats the final balance without movements. The next unit starts again from
    // its own opening row.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "0|000001|2026-01-01||0.00|0.00|1000.00",
                       "2|000001|2026-01-05|YF0000000001|400.00|0.00|600.00",
                       "1|000001|2026-01-15|YF0000000002|0.00|500.00|1100.00",
                       "2|000001|2026-02-10|YF0000000002|500.00|0.00|600.00",
                       "1|000001|2026-02-20|YF0000000003|0.00|250.00|850.00",
                       "9|000001|2026-02-28||0.00|0.00|850.00",
                       "0|000002|2026-01-01||0.00|0.00|0.00",
                       "1|000002|2026-01-31|YF0000000004|0.00|80.00|80.00",
                       "9|000002|2026-02-28||0.00|0.00|80.00",
                   }));
}

TEST_F(Procedures, RunningEveryProcedureLeavesTheFileByteIdentical) {
    // Taken before the first call, so a write by any of the four procedures would show in the
    // comparison.
    const std::string before = readFile(path_);
    rows(t_->call("pr_acr401_01", open401(), k401Types));
    rows(t_->call("pr_acr402_01", ledger("供应商"_gbk, "", kOpenCode, "190001", "207906"), k402Types));
    rows(t_->call("pr_acr403_01", balanceArgs(ledger("供应商"_gbk, "", kOpenCode), -1.0e12, 1.0e12),
                  k403Types));
    rows(t_->call("pr_acr404_01", ledger("供应商分类"_gbk, "临时"_gbk, "一级"_gbk), k404Types));
    EXPECT_TRUE(t_->status().ok()) << utf8(t_->status().text);
    // Releases the transaction before the file is read again, so anything written on closing is
    // part of the comparison too.
    t_.reset();
    EXPECT_EQ(readFile(path_), before);
    // SQLite keeps its rollback journal under this name beside the database, so a file left there
    // would point to a write.
    EXPECT_FALSE(std::filesystem::exists(path_.string() + "-journal"));
}

}  // namespace
}  // namespace acp::test
