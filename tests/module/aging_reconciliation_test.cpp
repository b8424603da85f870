// On the demo database, the aged payables at a month's end agree with the balance report: every
// supplier's open balance is its closing balance of that month, its bands add up to it, and the
// documents behind each band add up to the band.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "host/db/sqlite.h"
#include "host/runtime/calendar.h"
#include "host/runtime/controls.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/aging/w_acp404.h"
#include "module/aging/w_acp404_02.h"
#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

// Each test writes its own demo database: ctest runs the tests in processes of their own, at once.
class AgingReconciliation : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "module_tests";
        std::filesystem::create_directories(dir);
        path_ = (dir / ("aging_demo_" + std::string(GetParam()).replace(4, 1, "_") + ".sqlite")).string();
        std::filesystem::remove(path_);
        GbkText error;
        ASSERT_TRUE(writeDemoDatabase(path_, 1, error)) << utf8(error);
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::string path_;
};

void typeInto(Window& w, const char* control, const std::string& text) {
    Control* c = w.control(control);
    ASSERT_TRUE(c) << control;
    c->typeText(text);
}

void confirm(Window& w, const char* ok) {
    auto* button = dynamic_cast<CommandButton*>(w.control(ok));
    ASSERT_TRUE(button) << ok;
    button->click();
}

// Code -> value of `column` for every row of a report.
std::map<std::string, Decimal> byCode(DataView& report, const char* column) {
    std::map<std::string, Decimal> values;
    for (long row = 1; row <= report.rowCount(); ++row)
        values[report.getItemString(row, "cdwdm").value_or("")] =
            report.getItemDecimal(row, column).value_or(Decimal());
    return values;
}

TEST_P(AgingReconciliation, EverySuppliersBalanceAndEveryBandAgreeWithTheirParts) {
    const std::string month = GetParam();
    const std::string monthEnd = month + (month.ends_with("/02")   ? "/28"
                                          : month.ends_with("/06") ? "/30"
                                                                   : "/31");
    TestPresenter presenter;
    std::vector<Decimal> bandLists;
    presenter.onModal = [&](Window& w) {
        if (w.className() == "w_acp403_01") {
            typeInto(w, "rq1", month);
            typeInto(w, "rq2", month);
            confirm(w, "st_6");
        } else if (w.className() == "w_acp404_01") {
            typeInto(w, "rq", monthEnd);
            confirm(w, "st_6");
        } else if (auto* list = dynamic_cast<w_acp404_02*>(&w)) {
            Decimal sum;
            for (long row = 1; row <= list->dw_1.rowCount(); ++row)
                sum += *list->dw_1.getItemDecimal(row, "nye");
            bandLists.push_back(sum);
        }
    };
    InProcessHost host;
    Session& session = host.start(path_, presenter);
    Window* balance = session.open("w_acp403");
    ASSERT_TRUE(balance);
    auto* aging = dynamic_cast<w_acp404*>(session.open("w_acp404"));
    ASSERT_TRUE(aging);

    const auto closing = byCode(*dynamic_cast<DataView*>(balance->control("dw_1")), "nqmye");
    const auto open = byCode(aging->dw_1, "nye");
    ASSERT_GT(closing.size(), 100u);
    EXPECT_EQ(open, closing);

    DataView& report = aging->dw_1;
    for (long row = 1; row <= report.rowCount(); ++row) {
        Decimal bands;
        report.setRow(row);
        for (int band = 1; band <= kAgeBands; ++band) {
            const std::string column = "nye" + std::to_string(band);
            const Decimal value = report.getItemDecimal(row, column).value_or(Decimal());
            bands += value;
            bandLists.clear();
            report.setColumn(column);
            aging->ue_cus(2);
            ASSERT_EQ(bandLists.size(), 1u);
            EXPECT_EQ(bandLists[0], value)
                << report.getItemString(row, "cdwdm").value_or("") << " " << column;
        }
        EXPECT_EQ(bands, report.getItemDecimal(row, "nye").value_or(Decimal()));
    }
}

// A year's end, a month that ends mid-year, and a February.
INSTANTIATE_TEST_SUITE_P(DemoMonths, AgingReconciliation, ::testing::Values("2025/12", "2026/06", "2026/02"),
                         [](const auto& param) { return std::string(param.param).replace(4, 1, "_"); });

}  // namespace
}  // namespace acp::testing_module
