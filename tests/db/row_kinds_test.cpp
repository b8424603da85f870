// Both copies of the per-unit procedures held to the shared row-kind table: the embedded ones by
// their rows on the fixture, the server's by what each branch of its script's result writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "tests/db/fixture.h"
#include "tests/db/row_kinds_check.h"
#include "tests/db/tsql_script.h"

namespace acp::test {
namespace {

using VT = ValueType;

// Checks rows and script text against db::kRowKinds in three ways. The fixture test runs
// pr_acr402_01 and pr_acr404_01 and hands their rows to checkRowKinds(). A second test feeds that
// checker handmade rows, since a checker that accepts anything would make the first one worthless.
// The last needs no database: branches() turns the select lists of the server script into Branch
// values, which are matched to the table by csx and compared field by field.
class RowKinds : public OnFixture {};

TEST_F(RowKinds, EmbeddedLedgerAndDetailRowsAreKindsOfTheTable) {
    // The kind is UTF-8 and converted when the arguments are built, whereas dm1 and dm2 are passed
    // on as they stand.
    struct Case {
        const char* what;
        const char* kind;
        std::string dm1, dm2;  // GBK
        const char *rq1, *rq2;
    };
    const std::string open = repeat("\xFE\xA0", 14);
    // The last month decides the year labels. With 202606, rows of 2026 name June while those of
    // 2025 take the plain year-end label; with 207906, a 2026 row takes the plain one, as its year
    // is not the last.
    const std::vector<Case> cases{
        {"two months", "供应商", "000001", "000004", "202601", "202602"},
        {"across years", "供应商", "000001", "000004", "202512", "202601"},
        {"ending mid-year", "供应商", "", open, "202501", "202606"},
        {"classes", "供应商分类", "", open, "190001", "207906"},
    };
    for (const auto& c : cases) {
        const Params args{{"as_dx1", gbk(c.kind)}, {"as_dm1", c.dm1}, {"as_dm2", c.dm2},
                          {"as_rq1", c.rq1},       {"as_rq2", c.rq2}, {"as_bs", "2"}};
        const auto ledger = rows(t_->call("pr_acr402_01", args, k402Types));
        const auto detail = rows(t_->call("pr_acr404_01", args, k404Types));
        // checkRowKinds() returns "" for an empty list, so a failed call would pass without this
        // guard.
        ASSERT_GT(ledger.size(), 4u) << c.what << ": " << utf8(t_->status().text);
        ASSERT_GT(detail.size(), 4u) << c.what;
        EXPECT_EQ(checkRowKinds("pr_acr402_01", ledger, k402Columns, c.rq2), "") << c.what;
        EXPECT_EQ(checkRowKinds("pr_acr404_01", detail, k404Columns, c.rq2), "") << c.what;
    }
}

// A wrong row is told: the check itself catches what it is there for.
TEST(RowKindCheck, TellsAYearRowWithAmountsAndAWrongBalance) {
    // Builds a row in the column order of k402Columns, with amounts in hundredths: 1500 is 15.00.
    // The month stays 0 because the checker does not read it.
    auto row = [](const char* csx, const char* label, long long ye, long long jf, long long df) {
        return std::vector<Value>{Value(std::string(csx)),      Value(gbk(label)),
                                  Value(std::int64_t{2026}),    Value(std::int64_t{0}),
                                  Value(std::string("000001")), Value(std::string()),
                                  Value(Decimal(ye, 2)),        Value(Decimal(jf, 2)),
                                  Value(Decimal(df, 2))};
    };
    // A consistent block: 10.00 + 5.00 - 0.00 = 15.00, repeated by the year row. Each variant
    // below replaces one row, and the searched word proves which rule refused it.
    const std::vector<std::vector<Value>> good{row("0", "期初余额", 1000, 0, 0),
                                               row("1", "2026", 1500, 0, 500),
                                               row("2", "2026年末余额", 1500, 0, 0)};
    EXPECT_EQ(checkRowKinds("pr_acr402_01", good, k402Columns, "202612"), "");
    auto withYearTotals = good;
    // Label and balance remain right, so only the credit of 5.00 on a year row can be refused.
    withYearTotals[2] = row("2", "2026年末余额", 1500, 0, 500);
    EXPECT_NE(checkRowKinds("pr_acr402_01", withYearTotals, k402Columns, "202612").find("amounts"),
              std::string::npos);
    auto yearTotalLabel = good;
    yearTotalLabel[2] = row("2", "2026年合计", 1500, 0, 0);
    EXPECT_NE(checkRowKinds("pr_acr402_01", yearTotalLabel, k402Columns, "202612").find("label"),
              std::string::npos);
    auto wrongBalance = good;
    // The running row claims 14.00 where 10.00 + 5.00 gives 15.00, so the check stops there,
    // before the year row.
    wrongBalance[1] = row("1", "2026", 1400, 0, 500);
    EXPECT_NE(checkRowKinds("pr_acr402_01", wrongBalance, k402Columns, "202612").find("balance"),
              std::string::npos);
}

// What a branch of a server procedure's result writes, read from its select list.
struct Branch {
    std::string csx;  // "" when the csx comes from the data (the movements' own kinds)
    db::RowLabel form;
    std::string label, beforeMonth, afterMonth;  // UTF-8
    bool movements;
};

// Two digits make one byte, so "C1D9" gives C1 and D9. An odd last digit is dropped.
std::string fromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Knows just these two spellings of zero; another one, such as "0.00", would count as a movement.
bool isZero(const std::string& item) {
    return item == "0" || item == "convert(decimal(18,2), 0)";
}

// Where a procedure's union of rows holds csx, the label, debit and credit; `width` tells its
// select lists from the others.
struct BranchColumns {
    const char* procedure;
    std::size_t width, csx, label, debit, credit;
};

// Recognises each label by its shape. A label of no known shape is appended to unread, so a
// changed script fails the caller with the text it could not place.
std::vector<Branch> branches(const BranchColumns& c, std::string& unread) {
    std::vector<Branch> out;
    const std::regex literal(R"('(\w)')"), hex(R"(0x([0-9A-Fa-f]+))"), year(R"(left\(\w+, 4\))");
    for (const auto& items : selectLists(procedureText(tsqlScript("03_procedures.sql"), c.procedure))) {
        if (items.size() != c.width) continue;
        Branch b;
        std::smatch m;
        // No quoted character means the csx is selected from a column, and it stays empty.
        if (std::regex_search(items[c.csx], m, literal)) b.csx = m[1];
        const std::string& label = items[c.label];
        const std::size_t plus = label.find(" + ");
        std::vector<std::string> texts;  // the label's GBK constants in order
        for (std::sregex_iterator it(label.begin(), label.end(), hex), end; it != end; ++it)
            texts.push_back(utf8(fromHex((*it)[1])));
        // One constant with nothing joined to it is a fixed label; three constants inside the CASE
        // make the year-balance form.
        if (texts.size() == 1 && plus == std::string::npos) {
            b.form = db::RowLabel::Fixed;
            b.label = texts[0];
        } else if (texts.size() == 3 &&
                   label.find("CASE WHEN y = left(@as_rq2, 4) AND right(@as_rq2, 2) <> '12'") !=
                       std::string::npos) {
            // the year, then "before <month> after" in the range's last year when it stops early, else the
            // label
            b.form = db::RowLabel::YearBalance;
            // The constants come in the order of the CASE: around the month first, then the ELSE
            // label. For February 2026 the first two build "2026年2月末余额".
            b.beforeMonth = texts[0];
            b.afterMonth = texts[1];
            b.label = texts[2];
        } else if (label.find("czymc") != std::string::npos) {
            b.form = db::RowLabel::Summary;
        } else if (std::regex_match(label, year)) {
            b.form = db::RowLabel::Year;
        } else {
            unread += label + "\n";
        }
        // One amount that is not a literal zero is enough to make it a branch with movements.
        b.movements = !isZero(items[c.debit]) || !isZero(items[c.credit]);
        out.push_back(b);
    }
    return out;
}

TEST(ServerRowKinds, ScriptBranchesAreTheKindsOfTheTable) {
    // Positions are those of the script's inner select lists, not of the final result: csx is item
    // 3 here for pr_acr404_01 but column 0 in k404Columns.
    for (const BranchColumns& c :
         {BranchColumns{"pr_acr402_01", 9, 0, 1, 7, 8}, BranchColumns{"pr_acr404_01", 14, 3, 10, 11, 12}}) {
        std::string unread;
        const std::vector<Branch> read = branches(c, unread);
        EXPECT_EQ(unread, "") << c.procedure;
        std::vector<std::string> covered;
        for (const Branch& b : read) {
            // A branch without its own csx stands for all the Summary kinds of its procedure, so
            // it can cover several; the others match on csx.
            for (const db::RowKind& k : db::kRowKinds) {
                if (k.procedure != c.procedure ||
                    (b.csx.empty() ? k.form != db::RowLabel::Summary : k.csx != b.csx))
                    continue;
                covered.push_back(std::string(k.csx));
                EXPECT_EQ(b.form, k.form) << c.procedure << " csx " << k.csx;
                EXPECT_EQ(b.label, std::string(k.label)) << c.procedure << " csx " << k.csx;
                EXPECT_EQ(b.beforeMonth, std::string(k.beforeMonth)) << c.procedure << " csx " << k.csx;
                EXPECT_EQ(b.afterMonth, std::string(k.afterMonth)) << c.procedure << " csx " << k.csx;
                EXPECT_EQ(b.movements, k.movements) << c.procedure << " csx " << k.csx;
            }
        }
        std::vector<std::string> kinds;
        for (const db::RowKind& k : db::kRowKinds)
            if (k.procedure == c.procedure) kinds.push_back(std::string(k.csx));
        std::sort(covered.begin(), covered.end());
        std::sort(kinds.begin(), kinds.end());
        // Duplicates are kept in covered, so a kind written by two branches fails just like one
        // written by none. Both lists are sorted because the order of the branches does not
        // matter.
        EXPECT_EQ(covered, kinds) << c.procedure << ": each kind written by exactly one branch";
    }
}

}  // namespace
}  // namespace acp::test
