// The AP-to-GL reconciliation: the subledger's and the control accounts' balances at a date and
// the items between them, each kind told apart by a small book of its own; the identity (subledger
// less ledger is the items' sum, to the cent) on it and on the demo data, where a voucher line
// planted without a document shows up.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "host/db/sqlite.h"
#include "host/runtime/controls.h"
#include "host/runtime/convert.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/reconciliation/w_acp406.h"
#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

struct Row {
    std::string rule, cdjh, cdwdm;
    Value npzid, nje, nzz, ncy;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* out) {
    *out << r.rule << " " << r.cdjh << " " << r.cdwdm << " pz " << toText(r.npzid) << " " << toText(r.nje)
         << " / " << toText(r.nzz) << " / " << toText(r.ncy);
}

Value money(long cents) {
    return Value(Decimal(cents, 2));
}
Value id(long v) {
    return Value(std::int64_t{v});
}

struct Criteria {
    const char* date = "2026/06/30";
    const char* accounts = "2121";
    const char* first = "";
    const char* last = "";
};

// The report's rows for `c`, and the messages it showed.
std::vector<Row> reportRows(const std::string& path, const Criteria& c, std::vector<std::string>& messages) {
    TestPresenter presenter;
    presenter.onModal = [&c](Window& w) {
        if (w.className() != "w_acp406_01") return;
        w.control("rq")->typeText(c.date);
        w.control("km")->typeText(c.accounts);
        w.control("dm1")->typeText(c.first);
        w.control("dm2")->typeText(c.last);
        dynamic_cast<CommandButton*>(w.control("st_6"))->click();
    };
    InProcessHost host;
    auto* report = dynamic_cast<w_acp406*>(host.start(path, presenter).open("w_acp406"));
    std::vector<Row> rows;
    if (!report) return rows;
    DataView& dw = report->dw_1;
    for (long r = 1; r <= dw.rowCount(); ++r)
        rows.push_back({dw.getItemString(r, "cgz").value_or(""), dw.getItemString(r, "cdjh").value_or(""),
                        dw.getItemString(r, "cdwdm").value_or(""), dw.getItem(r, "npzid"),
                        dw.getItem(r, "nje"), dw.getItem(r, "nzz"), dw.getItem(r, "ncy")});
    for (const std::string& m : presenter.messageTexts) messages.push_back(utf8(m));
    return rows;
}

// Subledger less ledger (rows 0 and 1) against the sum of the items' shares.
void expectIdentity(const std::vector<Row>& rows) {
    ASSERT_GE(rows.size(), 2u);
    Decimal items;
    for (const Row& r : rows)
        if (!r.ncy.isNull()) items += r.ncy.decimal();
    EXPECT_EQ(rows[0].nje.decimal() - rows[1].nje.decimal(), items);
}

// At 2026-06-30, on the payable accounts 2121*:
//   P01 S001 1,000.00 by voucher 11, which posts it; paid 400.00 by voucher 14, which posts that.
//   P02 S001 500.00 without a voucher.
//   P03 S002 800.00 by voucher 12, which posts 750.00; paid 100.00 without a voucher.
//   P04 S002 300.00 on account 1002 (no control account) by voucher 13, posting 300.00 to 212101.
//   C01 S003 -60.00, a credit note without a voucher: S003 owes nothing, it has paid ahead.
//   Voucher 15 posts 70.00 to 212103 for no document.
//   After the date: P05 and voucher 16.
// Subledger 2,540.00 - 500.00 = 2,040.00; ledger 1,000 + 750 + 300 - 400 + 70 = 1,720.00.
class GlReconciliation : public ModuleDb {
  protected:
    void populate() override {
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
        supplier("S002", "江南纸业", "一级");
        supplier("S003", "东方机电", "一级");
        document(1, "P01", "2026-01-10", "S001", 100000);
        document(2, "P02", "2026-02-01", "S001", 50000);
        document(3, "P03", "2026-03-01", "S002", 80000);
        document(4, "P04", "2026-03-05", "S002", 30000);
        document(5, "C01", "2026-04-01", "S003", -6000);
        document(6, "P05", "2026-07-01", "S001", 99900);
        exec("UPDATE acpb11c SET ckmdm = '212101'");
        exec("UPDATE acpb11c SET ckmdm = '1002' WHERE cdjh = 'P04'");
        for (auto [cdjh, voucher] : {std::pair{"P01", 11}, {"P03", 12}, {"P04", 13}, {"P05", 16}})
            exec("UPDATE acpb11c SET npzid = :v WHERE cdjh = :d",
                 {{"v", std::int64_t{voucher}}, {"d", cdjh}});
        settlement("P01", "2026-01-20", 40000);
        settlement("P03", "2026-03-10", 10000);
        exec("UPDATE acpb02 SET npzid = 14 WHERE cdjh = 'P01'");
        voucher(11, "2026-01-10", {{"212101", 0, 100000}, {"5001", 100000, 0}});
        voucher(12, "2026-03-01", {{"212102", 0, 75000}, {"5001", 75000, 0}});
        voucher(13, "2026-03-05", {{"212101", 0, 30000}, {"5001", 30000, 0}});
        voucher(14, "2026-01-20", {{"212101", 40000, 0}, {"1002", 0, 40000}});
        voucher(15, "2026-04-02", {{"212103", 0, 7000}, {"5001", 7000, 0}});
        voucher(16, "2026-07-01", {{"212101", 0, 99900}, {"5001", 99900, 0}});
    }

    struct Line {
        const char* account;
        long debit, credit;
    };
    void voucher(long npzid, const char* date, std::vector<Line> lines) {
        exec("INSERT INTO gl_pz (npzid, dpzrq, cpzzdm, npzh) VALUES (:v, :d, '记', :v)",
             {{"v", std::int64_t{npzid}}, {"d", std::string(date) + " 00:00:00"}});
        long n = 0;
        for (const Line& l : lines)
            exec("INSERT INTO gl_pzmx (npzid, nxh, ckmdm, njfje, ndfje) VALUES (:v, :n, :k, :j, :c)",
                 {{"v", std::int64_t{npzid}},
                  {"n", std::int64_t{++n}},
                  {"k", l.account},
                  {"j", std::int64_t{l.debit}},
                  {"c", std::int64_t{l.credit}}});
    }

    std::vector<Row> rows(const Criteria& c) {
        finish();
        std::vector<std::string> messages;
        std::vector<Row> found = reportRows(path_, c, messages);
        EXPECT_TRUE(messages.empty()) << messages.front();
        return found;
    }
};

TEST_F(GlReconciliation, EachItemStandsWithItsShareAndTheyMakeUpTheDifference) {
    const std::vector<Row> got = rows({});
    const std::vector<Row> want{
        {"0", "", "", Value(), money(204000), Value(), Value()},
        {"1", "", "", Value(), money(172000), Value(), Value()},
        {"2", "P02", "S001", id(0), money(50000), Value(), money(50000)},
        {"2", "C01", "S003", id(0), money(-6000), Value(), money(-6000)},
        {"3", "P03", "S002", id(0), money(10000), Value(), money(-10000)},
        {"4", "", "", id(15), money(7000), money(7000), money(-7000)},
        {"5", "P03", "", id(12), money(80000), money(75000), money(5000)},
        {"6", "P04", "S002", id(13), money(30000), Value(), Value()},
        {"9", "", "S003", Value(), money(-6000), Value(), Value()},
    };
    EXPECT_EQ(got, want);
    expectIdentity(got);
}

TEST_F(GlReconciliation, ANarrowedSupplierRangeLeavesTheOthersVouchersAsLedgerItems) {
    const std::vector<Row> got = rows({.first = "S001", .last = "S001"});
    const std::vector<Row> want{
        {"0", "", "", Value(), money(110000), Value(), Value()},
        {"1", "", "", Value(), money(172000), Value(), Value()},
        {"2", "P02", "S001", id(0), money(50000), Value(), money(50000)},
        {"4", "", "", id(12), money(75000), money(75000), money(-75000)},
        {"4", "", "", id(13), money(30000), money(30000), money(-30000)},
        {"4", "", "", id(15), money(7000), money(7000), money(-7000)},
    };
    EXPECT_EQ(got, want);
    expectIdentity(got);
}

TEST_F(GlReconciliation, TheAccountPrefixIsTakenAsTextAndTheDateEndsTheLedgerToo) {
    // "21_1" would match 2121 as a pattern; as the prefix it is, it matches no account.
    std::vector<Row> got = rows({.accounts = "21_1"});
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[1].nje, money(0));
    expectIdentity(got);
    // A day later than every movement: P05 and voucher 16 count, and still match.
    got = rows({.date = "9999/12/31"});
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].nje, money(204000 + 99900));
    EXPECT_EQ(got[1].nje, money(172000 + 99900));
    expectIdentity(got);
}

// P06 of S404, a code that is no supplier, 250.00 posted by voucher 17: the ledger holds it, no
// supplier's balance does (the balance report, the ledger and the aging count the suppliers), so
// the subledger stays the suppliers' 2,040.00 and the code's balance is an item of its own.
class GlReconciliationOfAStranger : public GlReconciliation {
  protected:
    void populate() override {
        GlReconciliation::populate();
        document(7, "P06", "2026-05-01", "S404", 25000);
        exec("UPDATE acpb11c SET ckmdm = '212101', npzid = 17 WHERE id = 7");
        voucher(17, "2026-05-01", {{"212101", 0, 25000}, {"5001", 25000, 0}});
    }
};

TEST_F(GlReconciliationOfAStranger, CountsOnlyTheSuppliersInTheSubledgerAndShowsTheRestAsAnItem) {
    const std::vector<Row> got = rows({});
    const std::vector<Row> want{
        {"0", "", "", Value(), money(204000), Value(), Value()},
        {"1", "", "", Value(), money(197000), Value(), Value()},
        {"2", "P02", "S001", id(0), money(50000), Value(), money(50000)},
        {"2", "C01", "S003", id(0), money(-6000), Value(), money(-6000)},
        {"3", "P03", "S002", id(0), money(10000), Value(), money(-10000)},
        {"4", "", "", id(15), money(7000), money(7000), money(-7000)},
        {"5", "P03", "", id(12), money(80000), money(75000), money(5000)},
        {"6", "P04", "S002", id(13), money(30000), Value(), Value()},
        {"7", "", "S404", Value(), money(25000), Value(), money(-25000)},
        {"9", "", "S003", Value(), money(-6000), Value(), Value()},
    };
    EXPECT_EQ(got, want);
    expectIdentity(got);
}

// The demo data: its subledger and ledger differ by exactly its documents and settlements without
// a voucher; a control-account line planted on a voucher of its own is found.
TEST(GlReconciliationDemo, TheDemoIdentityHoldsToTheCentAndAPlantedLedgerLineIsFound) {
    const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "module_tests";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "gl_reconciliation_demo.sqlite").string();
    GbkText error;
    ASSERT_TRUE(writeDemoDatabase(path, 1, error, {}, false)) << utf8(error);
    const Criteria atYearEnd{.date = "2026/12/31"};
    std::vector<std::string> messages;
    std::vector<Row> got = reportRows(path, atYearEnd, messages);
    EXPECT_TRUE(messages.empty());
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].nje, money(15049796433));
    EXPECT_EQ(got[1].nje, money(10805091436));
    Decimal items;
    for (const Row& r : got) {
        EXPECT_TRUE(r.rule == "0" || r.rule == "1" || r.rule == "2" || r.rule == "3")
            << r.rule << " " << r.cdjh;
        if (!r.ncy.isNull()) items += r.ncy.decimal();
    }
    EXPECT_EQ(Value(items), money(4244704997));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db,
                     "INSERT INTO gl_pz (npzid, dpzrq, cpzzdm, npzh) VALUES (9999999, '2026-06-01 00:00:00', "
                     "'X', 1); INSERT INTO gl_pzmx (npzid, nxh, ckmdm, njfje, ndfje) VALUES (9999999, 1, "
                     "'212104', 0, 12345)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    got = reportRows(path, atYearEnd, messages);
    EXPECT_TRUE(messages.empty());
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[1].nje, money(10805091436 + 12345));
    const Row planted{"4", "", "", id(9999999), money(12345), money(12345), money(-12345)};
    EXPECT_NE(std::find(got.begin(), got.end(), planted), got.end());
    expectIdentity(got);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace acp::testing_module
