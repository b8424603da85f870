// The three inquiries reconciled on the demo database, which holds credit notes and overpaid invoices
// and no settlement after its accounting period (2026): for every supplier, the balances of its
// documents up to the period's end add up to the balance report's closing balance, to the balance
// of the ledger's last month and to the last running balance of the supplier detail.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "host/db/sqlite.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/text.h"
#include "module/frame/unit_criteria.h"
#include "module/payables_inquiry/w_acp401.h"
#include "module/payables_inquiry/w_acp401_01.h"
#include "module/supplier_balance/w_acp403.h"
#include "module/supplier_balance/w_acp403_02.h"
#include "module/supplier_ledger/w_acp402.h"
#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

using Balances = std::map<std::string, Decimal>;  // supplier code -> balance

class Reconciliation : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "module_tests";
        std::filesystem::create_directories(dir);
        path_ = new std::string((dir / "Reconciliation.demo.sqlite").string());
        GbkText error;
        ASSERT_TRUE(writeDemoDatabase(*path_, 1, error)) << utf8(error);
    }
    static void TearDownTestSuite() {
        std::filesystem::remove(*path_);
        delete path_;
    }

    // Each modal window meets what `dialogs` says for its class; the criteria dialogs take their
    // defaults unless told otherwise.
    Session& start() {
        presenter.onModal = [this](Window& w) {
            auto step = steps.find(w.className());
            if (step != steps.end()) step->second(w);
            if (auto* range = dynamic_cast<UnitRangeDialog*>(&w); range && !w.isClosed()) range->st_6.click();
        };
        return host.start(*path_, presenter);
    }

    static std::string code(DataView& view, long row, const char* column) {
        return view.getItemString(row, column).value_or("(null)");
    }

    // The documents of every supplier up to the period's end: from the first day the dialog takes.
    Balances documents() {
        steps["w_acp401_01"] = [](Window& w) {
            auto& d = dynamic_cast<w_acp401_01&>(w);
            d.djrqbegin.typeText("1700/01/01");
            d.djrqend.typeText("2026/12/31");
            d.cb_1.click();
        };
        auto* w = dynamic_cast<w_acp401*>(start().open("w_acp401"));
        Balances sums;
        if (!w) return sums;
        for (long r = 1; r <= w->dw_1.rowCount(); ++r) {
            const Decimal balance = w->dw_1.getItemDecimal(r, "nye").value_or(Decimal());
            sums[code(w->dw_1, r, "cdwdm")] += balance;
            creditNotes += w->dw_1.getItemDecimal(r, "nje").value_or(Decimal()).isNegative();
            overpaid += balance.isNegative();
        }
        return sums;
    }

    // The closing balances of the balance report over the period's months.
    Balances report() {
        auto* w = dynamic_cast<w_acp403*>(start().open("w_acp403"));
        Balances out;
        if (!w) return out;
        for (long r = 1; r <= w->dw_1.rowCount(); ++r)
            out[code(w->dw_1, r, "cdwdm")] = w->dw_1.getItemDecimal(r, "nqmye").value_or(Decimal());
        return out;
    }

    // The balance of each supplier's last month in the ledger (its opening one when it has none).
    Balances ledger() {
        auto* w = dynamic_cast<w_acp402*>(start().open("w_acp402"));
        Balances out;
        if (!w) return out;
        for (long r = 1; r <= w->dw_1.rowCount(); ++r) {
            const std::string csx = code(w->dw_1, r, "csx");
            if (csx == "0" || csx == "1")
                out[code(w->dw_1, r, "cdwdm")] = w->dw_1.getItemDecimal(r, "nqmye").value_or(Decimal());
        }
        return out;
    }

    // The last running balance of the detail each row of the balance report opens on a double click.
    Balances detail() {
        Balances out;
        steps["w_acp403_02"] = [&out](Window& w) {
            DataView& lines = dynamic_cast<w_acp403_02&>(w).dw_2;
            const long last = lines.rowCount();
            if (last > 0)
                out[code(lines, last, "cdm")] = lines.getItemDecimal(last, "nqmye").value_or(Decimal());
        };
        auto* w = dynamic_cast<w_acp403*>(start().open("w_acp403"));
        if (!w) return out;
        for (long r = 1; r <= w->dw_1.rowCount(); ++r) {
            w->dw_1.setRow(r);
            w->dw_1.doubleClickRow(r);
        }
        return out;
    }

    static std::string* path_;
    TestPresenter presenter;
    InProcessHost host;
    std::map<std::string, std::function<void(Window&)>> steps;
    int creditNotes = 0, overpaid = 0;  // rows of the document list
};
std::string* Reconciliation::path_ = nullptr;

TEST_F(Reconciliation, EveryInquirySaysTheSameBalanceOfEverySupplierAtThePeriodsEnd) {
    const Balances byDocuments = documents();
    ASSERT_EQ(byDocuments.size(), 200u) << "every demo supplier has documents";
    EXPECT_EQ(creditNotes, 20) << "the list holds the credit notes";
    EXPECT_EQ(overpaid, 40) << "and every document of negative balance";

    const struct {
        const char* inquiry;
        std::function<Balances()> balances;
    } inquiries[] = {
        {"balance report, closing balance", [this] { return report(); }},
        {"ledger, last month", [this] { return ledger(); }},
        {"supplier detail, last running balance", [this] { return detail(); }},
    };
    for (const auto& q : inquiries) {
        const Balances got = q.balances();
        EXPECT_EQ(got.size(), byDocuments.size()) << q.inquiry;
        for (const auto& [supplier, balance] : byDocuments) {
            auto it = got.find(supplier);
            ASSERT_NE(it, got.end()) << q.inquiry << ": no balance of " << supplier;
            EXPECT_EQ(it->second, balance)
                << q.inquiry << ", supplier " << supplier << ": " << it->second.toString()
                << " against the documents' " << balance.toString();
        }
    }
    EXPECT_TRUE(presenter.messageTexts.empty()) << utf8(presenter.messageTexts.front());
}

}  // namespace
}  // namespace acp::testing_module
