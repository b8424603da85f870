#pragma once
// What the cross-checks share: one seed's random books with their reference model and a session on
// them, the criteria a seed draws, and each view's rows as comparable lines (a row's key and every
// figure it shows, amounts in exact hundredths), from the windows and from the model alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/page_model.h"
#include "host/runtime/session.h"
#include "host/runtime/window.h"
#include "tests/module/fixture.h"
#include "tests/reference/reference.h"

namespace acp::testing_module {

// The fixed list of seeds every cross-check runs.
const std::vector<std::uint64_t>& crossCheckSeeds();

// What a check counted, printed at its end.
struct Tally {
    int seeds = 0;
    long rows = 0;        // rows compared with the reference
    long identities = 0;  // identities checked between inquiries
    std::string report(const char* what) const;
};

// The criteria a seed draws: a month range over the three years of the books, often ending in the
// middle of a year, and the as-of date at the end of its last month.
struct Criteria {
    std::string fromMonth, toMonth;  // yyyymm
    std::string asOf;                // yyyy-mm-dd
    std::string codeFrom, codeTo;    // a supplier code range typed into the dialogs; "" leaves it open
};
Criteria criteriaOf(std::uint64_t seed);
// "yyyymm" as a month box takes it, "yyyy-mm-dd" as a date box does.
std::string monthBox(const std::string& month);
std::string dateBox(const std::string& day);

// A presenter that answers each modal window by its class and keeps every page printed.
class CheckPresenter : public TestPresenter {
  public:
    CheckPresenter();
    std::map<std::string, std::function<void(Window&)>> steps;
    struct Paper {
        std::string view;
        std::vector<Page> pages;
    };
    std::vector<Paper> papers;
    bool print(DataView& view, bool showCancelDialog) override;
};

// A seed's books in a file of the test's own, removed at the end unless ACP_KEEP_BOOKS is set (to
// look into a failure).
class Books {
  public:
    explicit Books(std::uint64_t seed);
    ~Books();
    Books(const Books&) = delete;
    Books& operator=(const Books&) = delete;

    // A new session each time: a window opened in it lives until the next. `started` sees each one
    // before a window opens in it.
    Session& session();
    std::function<void(Session&)> started;
    Window& open(const std::string& window);

    std::uint64_t seed;
    std::string path;
    reference::Model model;
    Criteria criteria;
    CheckPresenter presenter;

  private:
    std::unique_ptr<InProcessHost> host_;
};

using Lines = std::vector<std::string>;

// Exact hundredths as text, and a rate as its shown percentage's ten-thousandths ("" for none).
std::string cents(reference::Cents c);
std::string cents(const Value& v);
std::string rate(std::optional<double> r);

// The rows of each view as lines, from a window's control and from the model.
Lines documentLines(const DataView& v);
Lines documentLines(const std::vector<reference::ListedDocument>& rows);
Lines ledgerLines(const DataView& v);
Lines ledgerLines(const std::vector<reference::LedgerRow>& rows);
Lines balanceLines(const DataView& v);
Lines balanceLines(const std::vector<reference::BalanceRow>& rows);
Lines detailLines(const DataView& v);
Lines detailLines(const std::vector<reference::DetailLine>& rows);
Lines agingLines(const DataView& v);
Lines agingLines(const std::vector<reference::AgingRow>& rows);
Lines findingLines(const DataView& v);
Lines findingLines(const std::vector<reference::Finding>& rows);
Lines reconciliationLines(const DataView& v);
Lines reconciliationLines(const std::vector<reference::ReconciliationRow>& rows);
// A statement's lines: the supplier's code, then what the detail lines show and the number.
Lines statementLines(const DataView& v);
Lines statementLines(const std::string& supplier, const std::vector<reference::DetailLine>& rows);

// The detail rows of printed pages in order, each as its texts by the column label printed above
// them (GBK labels); the header, summary and footer lines (合计, 打印日期, 记录数) are left out.
using PrintedRow = std::map<std::string, std::string>;
std::vector<PrintedRow> printedRows(const CheckPresenter::Paper& paper);
// A printed amount ("-1,234.56", ".00") in hundredths, and a printed rate ("12.34%") in percent;
// nullopt for an empty cell.
std::optional<reference::Cents> printedCents(const std::string& text);
std::optional<double> printedPercent(const std::string& text);

// Where two line lists differ, for a failure message: the first few lines only one side has.
std::string difference(const Lines& got, const Lines& expected);
Lines sorted(Lines lines);

}  // namespace acp::testing_module
