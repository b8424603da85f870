// The shape of the generated demo database at a small scale.
#include <gtest/gtest.h>

#include "tests/db/fixture.h"

namespace acp::test {
namespace {

// Checks the generated demo database by SQL for its row counts, GBK text, document states and
// balances, then checks that writing it is repeatable and that an unwritable path is reported. The
// scale-one file is written once for the suite and shared through path_, and each test opens it
// read-only into its own t_, so no test can disturb the next. The DemoDatabase tests at the end
// don't use the fixture and call the writer themselves.
class Demo : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        path_ = new std::filesystem::path(tempDir() / "demo.sqlite");
        GbkText err;
        std::vector<int> progress;
        ASSERT_TRUE(writeDemoDatabase(path_->string(), 1, err, [&](int p) { progress.push_back(p); }))
            << utf8(err);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 100);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    }
    // Frees only the path object; the file goes with its tempDir() folder when the program ends.
    static void TearDownTestSuite() { delete path_; }
    void SetUp() override {
        t_ = openFixture(*path_);
        ASSERT_TRUE(t_);
    }
    // A failed look-up or a null gives -1, which no expectation here accepts, so a broken query
    // can't pass as a count of 0.
    long long count(const std::string& sql, const Params& p = {}) {
        auto v = t_->lookup(sql, p, ValueType::Long);
        EXPECT_TRUE(v) << sql << ": " << utf8(t_->status().text);
        return v && !v->isNull() ? v->integer() : -1;
    }
    static std::filesystem::path* path_;
    std::unique_ptr<Transaction> t_;
};
std::filesystem::path* Demo::path_ = nullptr;

TEST_F(Demo, HasSuppliersDocumentsAndTheAccountingPeriodAtScaleOne) {
    EXPECT_EQ(count("SELECT count(*) FROM sysc12"), 200);
    EXPECT_EQ(count("SELECT count(*) FROM acpb11c"), 20040);  // 40 of them credit notes and overpaid invoices
    EXPECT_EQ(count("SELECT count(DISTINCT cgysmc) FROM sysc12"), 200);
    EXPECT_GT(count("SELECT count(*) FROM v_bm_gr_grlb WHERE cgrlbdm = '11'"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM acpb11c a WHERE NOT EXISTS "
                    "(SELECT 1 FROM sys_czy o WHERE o.czdr = a.czdr)"),
              0);
    auto start = t_->lookup("SELECT dqsrq FROM acr_kjqj WHERE cbs = :s", {{"s", "2"}}, ValueType::DateTime);
    auto end = t_->lookup("SELECT djzrq FROM acr_kjqj WHERE cbs = :s", {{"s", "2"}}, ValueType::DateTime);
    // Fatal, because the optionals are dereferenced below.
    ASSERT_TRUE(start && end);
    EXPECT_EQ(*start, Value(DateTime{2026, 1, 1}));
    EXPECT_EQ(*end, Value(DateTime{2026, 12, 31}));
    EXPECT_GT(count("SELECT count(*) FROM acpb11c WHERE ddjrq LIKE '2025-%'"), 5000);
    EXPECT_GT(count("SELECT count(*) FROM acpb11c WHERE ddjrq LIKE '2026-%'"), 5000);
}

TEST_F(Demo, SupplierNamesAreGbkAndClassesLieWithinTheDefaultClassRange) {
    auto c = t_->select("SELECT cgysmc FROM sysc12", {}, {ValueType::Text});
    ASSERT_TRUE(c);
    int checked = 0;
    while (c->next()) {
        const std::string name = c->get(0).text();
        // The limit is in GBK bytes: 50 bytes hold 25 two-byte characters.
        EXPECT_LE(name.size(), 50u);
        // Bytes that are not valid GBK would not survive the round trip through UTF-8 unchanged.
        EXPECT_EQ(gbk(utf8(name)), name) << hex(name);
        // These bytes are U+FFFD, the replacement character, in UTF-8.
        EXPECT_EQ(utf8(name).find("\xEF\xBF\xBD"), std::string::npos);
        ++checked;
    }
    // Without this, a cursor that stopped early would pass with names unread.
    EXPECT_EQ(checked, 200);
    auto classes =
        rows(t_->select("SELECT cgyslx, cgyslxsm FROM v_acr_gyslx", {}, {ValueType::Text, ValueType::Text}));
    ASSERT_GE(classes.size(), 3u);
    for (auto& r : classes) {
        const std::string code = text(r[0]);
        EXPECT_EQ(code.size(), 4u);
        EXPECT_LE(text(r[1]).size(), 4u);
        // The range is compared by GBK bytes, not by meaning: 二级 starts with B6, below the C1 of
        // 临时, and would fall outside, while 普通 (C6) lies before 一级 (D2).
        EXPECT_GE(code, "临时"_gbk) << utf8(code);
        EXPECT_LE(code, "一级"_gbk) << utf8(code);
    }
    EXPECT_EQ(count("SELECT count(*) FROM sysc12 WHERE cgyslx NOT IN (SELECT cgyslx FROM v_acr_gyslx)"), 0);
}

TEST_F(Demo, DocumentsComeInEveryStateWithAndWithoutVouchers) {
    // Ends in AND, so each use must append a condition.
    const std::string pay = "SELECT count(*) FROM acpb11c WHERE csfbs = '2' AND lqcbs = 0 AND ";
    EXPECT_GT(count(pay + "nye = nje AND npzid = 0"), 100);                // open
    // Overpaid documents match this too, but there are only 20 of them, so passing 100 takes
    // partly paid ones.
    EXPECT_GT(count(pay + "nye <> 0 AND nye <> nje AND npzid = 0"), 100);  // partly paid
    EXPECT_GT(count(pay + "nye <> 0 AND nye <> nje AND npzid > 0"), 100);
    EXPECT_GT(count(pay + "nye = 0 AND npzid = 0"), 100);  // settled
    EXPECT_GT(count(pay + "nye = 0 AND npzid > 0"), 100);
    EXPECT_EQ(count(pay + "nje < 0 AND nye = nje"), 20);  // open credit notes
    // Settling 65.00 on an invoice of 50.00 leaves -15.00.
    EXPECT_EQ(count(pay + "nje > 0 AND nye < 0"), 20);    // overpaid
    EXPECT_GT(count(pay + "nye < 0 AND ddjrq LIKE '2025-%'"), 5);
    // The first supplier, the one the inquiries open on, meets both within the accounting year.
    EXPECT_EQ(count(pay + "cdwdm = '000001' AND nye < 0 AND ddjrq LIKE '2026-%'"), 2);
    EXPECT_GT(count("SELECT count(*) FROM acpb11c WHERE lqcbs <> 0"), 10);
    EXPECT_GT(count("SELECT count(*) FROM acpb11c WHERE csfbs = '1'"), 1000);
    EXPECT_GT(count("SELECT count(*) FROM acpb02 WHERE czcbs <> '0'"), 10);
    EXPECT_GT(count("SELECT count(*) FROM acpb02 WHERE csfbs = '2' AND cdjlb = 'PO' AND npzid <> 0"), 1000);
    EXPECT_GT(count("SELECT count(*) FROM acpb02 WHERE csfbs = '2' AND npzid = 0"), 1000);
    // The outer join leaves p.npzid null where a document names a voucher that gl_pz lacks.
    EXPECT_EQ(count("SELECT count(*) FROM acpb11c a LEFT JOIN gl_pz p ON p.npzid = a.npzid "
                    "WHERE a.npzid > 0 AND p.npzid IS NULL"),
              0);
}

TEST_F(Demo, EachBalanceIsTheAmountLessItsValidSettlements) {
    // For example, 1000.00 with 400.00 validly settled must leave 600.00. The join needs csfbs as
    // well as the number, since both sides may use the same one, and coalesce keeps unsettled
    // documents in the check, as a null sum would drop them from the count.
    EXPECT_EQ(
        count("SELECT count(*) FROM acpb11c d WHERE d.nye <> d.nje - coalesce((SELECT sum(s.njfje - s.ndfje) "
              "FROM acpb02 s WHERE s.cdjh = d.cdjh AND s.csfbs = d.csfbs AND s.czcbs = '0'), 0)"),
        0);
    // So the balance report's closing balances over all months add up to the open balances.
    auto total = t_->lookup("SELECT sum(nye) FROM acpb11c WHERE csfbs = '2'", {}, ValueType::Decimal);
    ASSERT_TRUE(total);
    Decimal closing;
    // Codes, months and balances are all left wide, so that no unit drops out of the sum; as_bs
    // must name the same side as the total above.
    auto c = t_->call("pr_acr403_01",
                      {{"as_dx1", "供应商"_gbk},
                       {"as_dm1", " "},
                       {"as_dm2", repeat("\xFE\xA0", 6)},
                       {"as_rq1", "190001"},
                       {"as_rq2", "207906"},
                       {"as_ye1", -1.0e12},
                       {"as_ye2", 1.0e12},
                       {"as_bs", "2"}},
                      k403Types);
    ASSERT_TRUE(c);
    while (c->next()) closing += c->get(4).decimal();
    EXPECT_EQ(closing, total->decimal());
}

TEST(DemoDatabase, IsDeterministic) {
    auto dir = tempDir();
    GbkText err;
    ASSERT_TRUE(writeDemoDatabase((dir / "a.sqlite").string(), 1, err)) << utf8(err);
    ASSERT_TRUE(writeDemoDatabase((dir / "b.sqlite").string(), 1, err)) << utf8(err);
    // Compared byte for byte, so anything that varies between runs, such as a clock time or an
    // unseeded random number, would fail here.
    EXPECT_EQ(readFile(dir / "a.sqlite"), readFile(dir / "b.sqlite"));
    // A finished write must leave no file with .part in its name behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

TEST(DemoDatabase, UnwritablePlaceFailsWithAMessage) {
    GbkText err;
    EXPECT_FALSE(writeDemoDatabase("/nonexistent-dir/x/demo.sqlite", 1, err));
    EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace acp::test
