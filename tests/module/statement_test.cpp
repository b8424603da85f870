// The supplier statements: per supplier the opening balance, the documents and settlements of the
// months in date order with the supplier's source numbers and a running balance, the closing
// balance and its age bands; on the demo data every closing balance is the balance report's.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "host/db/sqlite.h"
#include "host/runtime/controls.h"
#include "host/runtime/convert.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/statements/w_acp407.h"
#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

struct Line {
    std::string csx, cdm, cdjh, cdydjbh, date;
    Value debit, credit, balance;
    bool operator==(const Line&) const = default;
};

void PrintTo(const Line& l, std::ostream* out) {
    *out << l.csx << " " << l.cdm << " " << l.date << " " << l.cdjh << " " << l.cdydjbh << " "
         << toText(l.debit) << " / " << toText(l.credit) << " = " << toText(l.balance);
}

Value money(long cents) {
    return Value(Decimal(cents, 2));
}

void typeInto(Window& w, const char* control, const std::string& text) {
    Control* c = w.control(control);
    ASSERT_TRUE(c) << control;
    c->typeText(text);
}

void confirm(Window& w) {
    auto* button = dynamic_cast<CommandButton*>(w.control("st_6"));
    ASSERT_TRUE(button);
    button->click();
}

struct Range {
    std::string first, last, from = "", to = "";
};

// Answers the statement's and the balance report's dialogs with `range`.
void answerWith(TestPresenter& presenter, const Range& range) {
    presenter.onModal = [range](Window& w) {
        if (w.className() != "w_acp407_01" && w.className() != "w_acp403_01") return;
        typeInto(w, "rq1", range.first);
        typeInto(w, "rq2", range.last);
        typeInto(w, "dm1", range.from);
        typeInto(w, "dm2", range.to);
        confirm(w);
    };
}

std::vector<Line> lines(const DataView& dw) {
    std::vector<Line> found;
    for (long r = 1; r <= dw.rowCount(); ++r)
        found.push_back({dw.getItemString(r, "csx").value_or(""), dw.getItemString(r, "cdm").value_or(""),
                         dw.getItemString(r, "cdjh").value_or(""),
                         dw.getItemString(r, "cdydjbh").value_or(""),
                         toText(dw.getItem(r, "drq"), "yyyy-mm-dd"), dw.getItem(r, "njfje"),
                         dw.getItem(r, "ndfje"), dw.getItem(r, "nqmye")});
    return found;
}

// S001 over 2026/01 - 2026/06:
//   P01 2025-11-05 1,000.00, paid 300.00 on 2025-12-01: an opening balance of 700.00.
//   P02 2026-02-10 500.00 (the supplier's INV-B), paid 400.00 on 2026-02-20 (PAY-1).
//   P02 again, 2026-03-01 200.00: the payment belongs to the first P02 alone.
//   C01 2026-03-15 a credit note of -50.00.
//   P03 2026-07-01 lies after the months.
// S002 has no document: 0.00 throughout.
class Statements : public ModuleDb {
  protected:
    void populate() override {
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
        supplier("S002", "江南纸业", "一级");
        document(1, "P01", "2025-11-05", "S001", 100000);
        document(2, "P02", "2026-02-10", "S001", 50000);
        document(3, "P02", "2026-03-01", "S001", 20000);
        document(4, "C01", "2026-03-15", "S001", -5000);
        document(5, "P03", "2026-07-01", "S001", 99900);
        exec("UPDATE acpb11c SET cdydjbh = 'INV-' || cdjh || '-' || id");
        settlement("P01", "2025-12-01", 30000);
        settlement("P02", "2026-02-20", 40000);
        exec("UPDATE acpb02 SET cdydjbh = 'PAY-' || cdjh");
    }
};

TEST_F(Statements, EachSupplierRunsFromItsOpeningToItsClosingBalanceWhichItsBandsSplit) {
    finish();
    TestPresenter presenter;
    answerWith(presenter, {"2026/01", "2026/06"});
    InProcessHost host;
    auto* statement = dynamic_cast<w_acp407*>(host.start(path_, presenter).open("w_acp407"));
    ASSERT_TRUE(statement);
    EXPECT_TRUE(presenter.messageTexts.empty()) << utf8(presenter.messageTexts.front());

    const std::vector<Line> want{
        {"0", "S001", "", "", "2026-01-01", money(0), money(0), money(70000)},
        {"1", "S001", "P02", "INV-P02-2", "2026-02-10", money(0), money(50000), money(120000)},
        {"2", "S001", "P02", "PAY-P02", "2026-02-20", money(40000), money(0), money(80000)},
        {"1", "S001", "P02", "INV-P02-3", "2026-03-01", money(0), money(20000), money(100000)},
        {"1", "S001", "C01", "INV-C01-4", "2026-03-15", money(0), money(-5000), money(95000)},
        {"9", "S001", "", "", "2026-06-30", money(0), money(0), money(95000)},
        {"0", "S002", "", "", "2026-01-01", money(0), money(0), money(0)},
        {"9", "S002", "", "", "2026-06-30", money(0), money(0), money(0)},
    };
    EXPECT_EQ(lines(statement->dw_1), want);

    // At 2026-06-30: P01's 700.00 is 237 days old (181-365), the rest 107 to 140 days (91-180).
    DataView& aged = statement->dw_2;
    ASSERT_EQ(aged.rowCount(), 2);
    EXPECT_EQ(aged.getItemString(1, "cdwdm"), "S001");
    EXPECT_EQ(aged.getItem(1, "nye"), money(95000));
    const long bands[] = {0, 0, 0, 25000, 70000, 0};
    for (int band = 1; band <= 6; ++band)
        EXPECT_EQ(aged.getItem(1, "nye" + std::to_string(band)), money(bands[band - 1])) << band;
    EXPECT_EQ(aged.getItem(2, "nye"), money(0));
}

// Each test writes its own demo database: ctest runs the tests in processes of their own, at once.
class DemoStatements : public ::testing::TestWithParam<Range> {
  protected:
    void SetUp() override {
        const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "module_tests";
        std::filesystem::create_directories(dir);
        path_ = (dir /
                 ("statements_demo_" + GetParam().first.substr(0, 4) + GetParam().last.substr(5) + ".sqlite"))
                    .string();
        std::filesystem::remove(path_);
        GbkText error;
        ASSERT_TRUE(writeDemoDatabase(path_, 1, error)) << utf8(error);
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::string path_;
};

TEST_P(DemoStatements, EveryClosingBalanceIsTheBalanceReports) {
    TestPresenter presenter;
    answerWith(presenter, GetParam());
    InProcessHost host;
    Session& session = host.start(path_, presenter);
    auto* statement = dynamic_cast<w_acp407*>(session.open("w_acp407"));
    ASSERT_TRUE(statement);
    Window* balance = session.open("w_acp403");
    ASSERT_TRUE(balance);
    EXPECT_TRUE(presenter.messageTexts.empty()) << utf8(presenter.messageTexts.front());

    std::map<std::string, Decimal> closing, reported;
    for (const Line& l : lines(statement->dw_1))
        if (l.csx == "9") closing[l.cdm] = l.balance.decimal();
    auto* report = dynamic_cast<DataView*>(balance->control("dw_1"));
    for (long row = 1; row <= report->rowCount(); ++row)
        reported[report->getItemString(row, "cdwdm").value_or("")] = *report->getItemDecimal(row, "nqmye");
    EXPECT_EQ(closing.size(), 200u);
    EXPECT_EQ(closing, reported);
}

// The accounting period, and one from an earlier year to a month that ends mid-year.
INSTANTIATE_TEST_SUITE_P(Periods, DemoStatements,
                         ::testing::Values(Range{"2026/01", "2026/12"}, Range{"2025/03", "2026/06"}),
                         [](const auto& param) {
                             return param.param.first.substr(0, 4) + param.param.last.substr(5);
                         });

}  // namespace
}  // namespace acp::testing_module
