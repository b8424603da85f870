// On the demo database the consistency report finds only the invoices it pays beyond their amount,
// over every date; on the one with `--faults` it finds each planted fault too, with its figures, and
// nothing else. The figures are checked against the same rows in the clean database.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "host/db/sqlite.h"
#include "host/runtime/controls.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/consistency/w_acp405.h"
#include "tests/module/fixture.h"
#include "tests/reference/tables.h"

namespace acp::testing_module {
namespace {

// A demo database of this test's own (ctest runs the tests in processes of their own, at once).
std::string demoDatabase(const std::string& name, bool faults) {
    const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "module_tests";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / ("consistency_" + name + ".sqlite")).string();
    GbkText error;
    EXPECT_TRUE(writeDemoDatabase(path, 1, error, {}, faults)) << utf8(error);
    return path;
}

struct Row {
    std::string rule, cdjh, cdwdm, cdm;
    Value ddjrq, nje, nye, njsye, ncy, npzid, ndjs, dssrq;
};

// The report's rows over its default period (all history), and the messages it showed.
std::vector<Row> reportRows(const std::string& path, std::vector<std::string>& messages) {
    TestPresenter presenter;
    presenter.onModal = [](Window& w) {
        if (w.className() != "w_acp405_01") return;
        dynamic_cast<CommandButton*>(w.control("st_6"))->click();
    };
    InProcessHost host;
    Session& session = host.start(path, presenter);
    auto* report = dynamic_cast<w_acp405*>(session.open("w_acp405"));
    std::vector<Row> rows;
    if (!report) return rows;
    DataView& dw = report->dw_1;
    for (long r = 1; r <= dw.rowCount(); ++r)
        rows.push_back({dw.getItemString(r, "cgz").value_or(""), dw.getItemString(r, "cdjh").value_or(""),
                        dw.getItemString(r, "cdwdm").value_or(""), dw.getItemString(r, "cdm").value_or(""),
                        dw.getItem(r, "ddjrq"), dw.getItem(r, "nje"), dw.getItem(r, "nye"),
                        dw.getItem(r, "njsye"), dw.getItem(r, "ncy"), dw.getItem(r, "npzid"),
                        dw.getItem(r, "ndjs"), dw.getItem(r, "dssrq")});
    for (const std::string& m : presenter.messageTexts) messages.push_back(utf8(m));
    return rows;
}

// A payable document's stored balance and voucher in `path`, as its detail window reads them.
std::pair<Value, Value> storedDocument(const std::string& path, const std::string& cdjh) {
    TestPresenter presenter;
    std::pair<Value, Value> found;
    presenter.onModal = [&](Window& w) {
        auto* dw = dynamic_cast<DataView*>(w.control("dw_1"));
        if (dw && dw->rowCount() == 1) found = {dw->getItem(1, "nye"), dw->getItem(1, "npzid")};
    };
    InProcessHost host;
    host.start(path, presenter).open("w_acp401_02", cdjh);
    return found;
}

Value money(long cents) {
    return Value(Decimal(cents, 2));
}

// The payable documents of `path` that their settlements take beyond their amount: the demo's
// overpaid invoices, by number.
std::map<std::string, reference::Document> overpaid(const reference::Tables& t) {
    std::map<std::string, reference::Document> out;
    for (const reference::Document& d : t.documents)
        if (d.csfbs == "2" && d.nje > 0 && d.nye < 0) out[d.cdjh] = d;
    return out;
}

// The clean demo's one kind of finding: the invoices it pays beyond their amount (an overpayment
// to follow up), each with its stored balance agreeing with its settlements; nothing else.
TEST(ConsistencyDemo, TheCleanDemoDataFindsOnlyItsOverpaidInvoices) {
    const std::string clean = demoDatabase("clean", false);
    std::vector<std::string> messages;
    const std::vector<Row> rows = reportRows(clean, messages);
    const auto expected = overpaid(reference::load(clean));
    ASSERT_EQ(expected.size(), 20u) << "an overpaid invoice for every tenth supplier";
    ASSERT_EQ(rows.size(), expected.size());
    for (const Row& r : rows) {
        EXPECT_EQ(r.rule, "7") << r.cdjh;
        ASSERT_TRUE(expected.count(r.cdjh)) << r.cdjh;
        EXPECT_EQ(r.nje, money(expected.at(r.cdjh).nje)) << r.cdjh;
        EXPECT_EQ(r.nye, money(expected.at(r.cdjh).nye)) << r.cdjh;
        EXPECT_EQ(r.njsye, r.nye) << r.cdjh;
    }
    EXPECT_TRUE(messages.empty());
    std::filesystem::remove(clean);
}

TEST(ConsistencyDemo, EveryPlantedFaultIsFoundWithItsFiguresAndNothingElse) {
    const std::string clean = demoDatabase("before", false), faulty = demoDatabase("faults", true);
    std::vector<std::string> messages;
    const std::vector<Row> rows = reportRows(faulty, messages);
    EXPECT_TRUE(messages.empty());
    std::map<std::string, std::vector<Row>> byRule;
    for (const Row& r : rows) byRule[r.rule].push_back(r);
    const reference::Tables before = reference::load(clean), after = reference::load(faulty);
    const auto overpaidBefore = overpaid(before);
    ASSERT_EQ(rows.size(), 14u + overpaidBefore.size() + 1);

    // Two balances off: by 50.00 on a settled document and by 123.45; what the report computes is
    // what the clean database stores.
    ASSERT_EQ(byRule["1"].size(), 2u);
    for (const Row& r : byRule["1"]) {
        EXPECT_EQ(r.njsye, storedDocument(clean, r.cdjh).first) << r.cdjh;
        EXPECT_EQ(r.nye, storedDocument(faulty, r.cdjh).first) << r.cdjh;
        EXPECT_EQ(r.nye.decimal() - r.njsye.decimal(), r.ncy.decimal()) << r.cdjh;
    }
    const bool settledFirst = byRule["1"][0].ncy == money(5000);
    const Row& settled = byRule["1"][settledFirst ? 0 : 1];
    const Row& partly = byRule["1"][settledFirst ? 1 : 0];
    EXPECT_EQ(settled.ncy, money(5000));
    EXPECT_EQ(settled.njsye, money(0));
    EXPECT_EQ(partly.ncy, money(12345));
    EXPECT_NE(partly.njsye, money(0));

    ASSERT_EQ(byRule["2"].size(), 1u);
    EXPECT_EQ(byRule["2"][0].cdjh, "YF20269999999");
    EXPECT_EQ(byRule["2"][0].nje, money(88800));
    EXPECT_EQ(byRule["2"][0].ddjrq, Value(DateTime{2026, 5, 5, 10, 0, 0}));

    ASSERT_EQ(byRule["3"].size(), 1u);
    EXPECT_TRUE(byRule["3"][0].cdjh.starts_with("YS2026")) << byRule["3"][0].cdjh;
    EXPECT_EQ(byRule["3"][0].nje, money(30000));
    EXPECT_FALSE(byRule["3"][0].cdwdm.empty()) << "the receivable document's unit";

    // The voucher the document names now, where it named none.
    ASSERT_EQ(byRule["4"].size(), 1u);
    const Row& voucher = byRule["4"][0];
    EXPECT_EQ(storedDocument(clean, voucher.cdjh).second, Value(std::int64_t{0}));
    EXPECT_EQ(storedDocument(faulty, voucher.cdjh).second, voucher.npzid);
    EXPECT_GT(voucher.npzid.integer(), 0);

    ASSERT_EQ(byRule["5"].size(), 1u);
    EXPECT_EQ(byRule["5"][0].cdwdm, "X00001");
    EXPECT_EQ(byRule["5"][0].nje, money(66600));
    EXPECT_EQ(byRule["5"][0].ndjs, Value(std::int64_t{1}));

    // Both documents of the number, the second one's own figures.
    ASSERT_EQ(byRule["6"].size(), 2u);
    EXPECT_EQ(byRule["6"][0].cdjh, byRule["6"][1].cdjh);
    const Row& twin =
        byRule["6"][byRule["6"][0].cdwdm == "000007" && byRule["6"][0].nje == money(43210) ? 0 : 1];
    EXPECT_EQ(twin.cdwdm, "000007");
    EXPECT_EQ(twin.nje, money(43210));
    EXPECT_EQ(twin.ddjrq, Value(DateTime{2026, 7, 20, 11, 0, 0}));
    for (const Row& r : byRule["6"]) EXPECT_EQ(r.ndjs, Value(std::int64_t{2}));

    // The overpaid invoices of the clean demo and the one of 2025 (found: the period is all history).
    ASSERT_EQ(byRule["7"].size(), overpaidBefore.size() + 1);
    const Row* planted = nullptr;
    for (const Row& r : byRule["7"])
        if (!overpaidBefore.count(r.cdjh)) planted = &r;
    ASSERT_NE(planted, nullptr);
    EXPECT_EQ(planted->ddjrq.dateTime().year, 2025);
    EXPECT_EQ(planted->njsye, money(-10000));
    EXPECT_EQ(planted->nye, money(-10000));
    EXPECT_EQ(storedDocument(clean, planted->cdjh).first, planted->nje);

    // The two settlements, found against their documents with the settlement's own figures.
    auto settlementOf = [](const reference::Tables& t, const Row& r) {
        for (const reference::Settlement& s : t.settlements)
            if (s.csfbs == "2" && s.czcbs == "0" && s.cdjh == r.cdjh &&
                Value(DateTime::parse(s.djzrq).value_or(kNoDate)) == r.ddjrq)
                return s;
        return reference::Settlement{};
    };
    ASSERT_EQ(byRule["8"].size(), 1u);
    const reference::Settlement unbooked = settlementOf(after, byRule["8"][0]);
    EXPECT_EQ(byRule["8"][0].npzid, Value(unbooked.npzid));
    EXPECT_EQ(after.vouchers.count(unbooked.npzid), 0u);
    EXPECT_EQ(byRule["8"][0].nje, money(unbooked.njfje - unbooked.ndfje));
    ASSERT_EQ(byRule["9"].size(), 1u);
    EXPECT_EQ(byRule["9"][0].ddjrq, Value(DateTime{2026, 9, 20, 10, 0, 0}));
    const reference::Settlement early = settlementOf(after, byRule["9"][0]);
    EXPECT_EQ(byRule["9"][0].nje, money(early.njfje - early.ndfje));
    EXPECT_NE(early.njfje, 0);
    EXPECT_FALSE(byRule["9"][0].dssrq.dateTime() < (DateTime{2026, 10, 1})) << "its document's date";

    ASSERT_EQ(byRule["A"].size(), 1u);
    EXPECT_EQ(byRule["A"][0].cdm, "212199");
    ASSERT_EQ(byRule["B"].size(), 1u);
    EXPECT_EQ(byRule["B"][0].cdm, "1002");

    // The suppliers with their documents' count, as many as the clean demo holds.
    auto documentsOf = [&](const std::string& supplier) {
        std::int64_t n = 0;
        for (const reference::Document& d : before.documents) n += d.csfbs == "2" && d.cdwdm == supplier;
        return n;
    };
    ASSERT_EQ(byRule["C"].size(), 1u);
    EXPECT_EQ(byRule["C"][0].cdwdm, "000011");
    EXPECT_EQ(byRule["C"][0].cdm, "");
    EXPECT_EQ(byRule["C"][0].ndjs, Value(documentsOf("000011")));
    ASSERT_EQ(byRule["D"].size(), 1u);
    EXPECT_EQ(byRule["D"][0].cdwdm, "000012");
    EXPECT_EQ(byRule["D"][0].cdm, "ZZ");
    EXPECT_EQ(byRule["D"][0].ndjs, Value(documentsOf("000012")));

    std::filesystem::remove(clean);
    std::filesystem::remove(faulty);
}

}  // namespace
}  // namespace acp::testing_module
