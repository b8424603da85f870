// On the demo database the consistency report finds nothing, over every date; on the one with
// `--faults` it finds each planted fault, with its figures, and nothing else. The figures are checked
// against the same documents in the clean database.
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
    std::string rule, cdjh, cdwdm;
    Value ddjrq, nje, nye, njsye, ncy, npzid, ndjs;
};

// The report's rows over every date (both ends of the period open), and the messages it showed.
std::vector<Row> reportRows(const std::string& path, std::vector<std::string>& messages) {
    TestPresenter presenter;
    presenter.onModal = [](Window& w) {
        if (w.className() != "w_acp405_01") return;
        w.control("rq1")->typeText("");
        w.control("rq2")->typeText("");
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
                        dw.getItemString(r, "cdwdm").value_or(""), dw.getItem(r, "ddjrq"),
                        dw.getItem(r, "nje"), dw.getItem(r, "nye"), dw.getItem(r, "njsye"),
                        dw.getItem(r, "ncy"), dw.getItem(r, "npzid"), dw.getItem(r, "ndjs")});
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

TEST(ConsistencyDemo, TheCleanDemoDataHoldsTogether) {
    const std::string clean = demoDatabase("clean", false);
    std::vector<std::string> messages;
    EXPECT_TRUE(reportRows(clean, messages).empty());
    EXPECT_EQ(messages, std::vector<std::string>{"核对完毕，未发现不一致的数据。"});
    std::filesystem::remove(clean);
}

TEST(ConsistencyDemo, EveryPlantedFaultIsFoundWithItsFiguresAndNothingElse) {
    const std::string clean = demoDatabase("before", false), faulty = demoDatabase("faults", true);
    std::vector<std::string> messages;
    const std::vector<Row> rows = reportRows(faulty, messages);
    EXPECT_TRUE(messages.empty());
    std::map<std::string, std::vector<Row>> byRule;
    for (const Row& r : rows) byRule[r.rule].push_back(r);
    ASSERT_EQ(rows.size(), 6u);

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

    std::filesystem::remove(clean);
    std::filesystem::remove(faulty);
}

}  // namespace
}  // namespace acp::testing_module
