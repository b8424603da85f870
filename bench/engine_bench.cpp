// The data-view engine against a plain read of the same rows: a supplier-ledger-shaped result of
// 100k and 1M rows retrieved into a control with cumulative sums, rates, totals and visibility,
// every aggregate computed and one screen of 40 rows formatted. Prints time and memory ratios.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>

#include "bench/heap_peak.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/text.h"
#include "tests/runtime/test_views.h"

using acp::bench::g_live;
using acp::bench::g_peak;

namespace acp {
namespace {

// Ten-character supplier names in GBK, built once.
std::vector<std::string> supplierNames() {
    const char* words[] = {"华东", "机电", "设备", "有限", "公司", "贸易", "汽车", "配件", "工贸", "实业"};
    std::vector<std::string> out;
    for (int i = 0; i < 97; ++i) {
        std::string n;
        for (int k = 0; k < 5; ++k) n += gbk(words[(i * 7 + k * 3) % 10]);
        out.push_back(n);
    }
    return out;
}

// Rows generated from their number, in the procedure's order (supplier, kind, year, month): the
// source holds nothing, so memory figures are the engine's own.
class LedgerSource : public Transaction {
  public:
    // reversed: suppliers arrive last first, so the control has to sort them.
    explicit LedgerSource(long rows, bool reversed = false)
        : rows_(rows), reversed_(reversed), names_(supplierNames()) {}

    std::unique_ptr<Cursor> select(std::string_view, const Params&, const std::vector<ValueType>&) override {
        return nullptr;
    }
    std::unique_ptr<Cursor> call(std::string_view, const Params&, const std::vector<ValueType>&) override {
        return std::make_unique<Rows>(*this);
    }
    std::optional<Value> lookup(std::string_view, const Params&, ValueType) override { return std::nullopt; }
    const DbStatus& status() const override { return status_; }

    // Bytes of the values themselves: text bytes, 8 per integer and per decimal.
    double rawBytesPerRow() const {
        double text = 1 + 4 + 6 + static_cast<double>(names_[0].size());
        return text + 2 * 8 + 3 * 8;
    }

  private:
    class Rows : public Cursor {
      public:
        explicit Rows(const LedgerSource& s) : s_(s) {}
        bool next() override {
            if (++i_ >= s_.rows_) return false;
            const long supplier = s_.reversed_ ? (s_.rows_ - 1 - i_) / 26 : i_ / 26, k = i_ % 26;
            year_ = 2023 + k / 13;
            month_ = k % 13;
            std::snprintf(code_, sizeof code_, "%06ld", supplier);
            std::snprintf(yearText_, sizeof yearText_, "%d", year_);
            name_ = &s_.names_[static_cast<std::size_t>(supplier % 97)];
            debit_ = (i_ * 7919) % 1000000;
            credit_ = (i_ % 5 == 0) ? 0 : (i_ * 104729) % 1000000;
            balance_ = debit_ - credit_ + 12345;
            return true;
        }
        int columnCount() const override { return 9; }
        Value get(int c) const override {
            switch (c) {
                case 0:
                    return Value("1");
                case 1:
                    return Value(yearText_);
                case 2:
                    return Value(year_);
                case 3:
                    return Value(month_);
                case 4:
                    return Value(code_);
                case 5:
                    return Value(*name_);
                case 6:
                    return Value(Decimal(balance_, 2));
                case 7:
                    return Value(Decimal(debit_, 2));
                default:
                    return Value(Decimal(credit_, 2));
            }
        }

      private:
        const LedgerSource& s_;
        long i_ = -1;
        int year_ = 0, month_ = 0;
        char code_[24] = {}, yearText_[8] = {};
        const std::string* name_ = nullptr;
        std::int64_t debit_ = 0, credit_ = 0, balance_ = 0;
    };

    long rows_;
    bool reversed_;
    std::vector<std::string> names_;
    DbStatus status_;
};

// CPU time of this thread: other work on a shared machine does not count against either side.
struct CpuClock {
    using time_point = double;
    static double now() {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
};

double seconds(double a, double b) {
    return b - a;
}

const std::vector<Value> kArgs = {Value("1"),      Value("000000"), Value(repeat("\xFE\xA0", 6)),
                                  Value("202301"), Value("202412"), Value("0")};

struct Run {
    double plainSeconds = 1e9, engineSeconds = 1e9, retrieveSeconds = 1e9;
    long long peakBytes = 0;
    std::size_t checksum = 0;
};

Run measure(const Catalog& catalog, long rows, int repeats, bool reversed = false) {
    LedgerSource source(rows, reversed);
    Run run;
    for (int k = 0; k < repeats; ++k) {
        // The plain read: every value of every row, nothing kept. Like the engine it reads through the
        // Transaction interface, so the compiler cannot inline the source into this loop alone.
        auto t0 = CpuClock::now();
        Transaction* volatile through = &source;
        auto cursor = through->call("pr_acr402_01", {}, {});
        std::size_t sum = 0;
        while (cursor->next())
            for (int c = 0; c < 9; ++c) {
                Value v = cursor->get(c);
                sum += v.isText() ? v.text().size()
                                  : static_cast<std::size_t>(v.isDecimal() ? v.decimal().units() : 1);
            }
        auto t1 = CpuClock::now();
        run.plainSeconds = std::min(run.plainSeconds, seconds(t0, t1));
        run.checksum += sum;

        const long long before = g_live.load();
        g_peak = before;
        auto t2 = CpuClock::now();
        {
            DataView dv(catalog);
            dv.setDataObject("ledger");
            dv.setTransObject(&source);
            if (dv.retrieve(kArgs) != rows) std::abort();
            run.retrieveSeconds = std::min(run.retrieveSeconds, seconds(t2, CpuClock::now()));
            const GridModel& grid = dv.grid();
            std::string screen;
            for (int c = 0; c < grid.columnCount(); ++c) screen += grid.summary(c) + grid.footer(c);
            for (long r = 1; r <= 40 && r <= rows; ++r)
                for (int c = 0; c < grid.columnCount(); ++c) screen += grid.cell(r, c);
            // the last rows too, so the cumulative sums are read where they are largest
            for (long r = rows - 39; r <= rows; ++r)
                for (int c = 0; c < grid.columnCount(); ++c) screen += grid.cell(r, c);
            run.checksum += screen.size();
            auto t3 = CpuClock::now();
            run.engineSeconds = std::min(run.engineSeconds, seconds(t2, t3));
        }
        run.peakBytes = std::max(run.peakBytes, g_peak.load() - before);
    }
    return run;
}

}  // namespace
}  // namespace acp

int main() {
    using namespace acp;
    Catalog catalog;
    if (std::string e = catalog.add(testing::ledgerScreen()); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    const double raw = LedgerSource(1).rawBytesPerRow();
    const Run small = measure(catalog, 100000, 5);
    const Run large = measure(catalog, 1000000, 3);
    std::printf("rows      plain(s)  engine(s)  time ratio  peak bytes/row  raw bytes/row  memory ratio\n");
    for (const auto& [n, r] : {std::pair<long, Run>{100000, small}, std::pair<long, Run>{1000000, large}})
        std::printf("%-9ld %8.3f  %9.3f  %10.2f  %14.1f  %13.1f  %12.2f\n", n, r.plainSeconds,
                    r.engineSeconds, r.engineSeconds / r.plainSeconds, static_cast<double>(r.peakBytes) / n,
                    raw, static_cast<double>(r.peakBytes) / n / raw);
    std::printf("of which retrieval alone: %.3f s (100k), %.3f s (1M)\n", small.retrieveSeconds,
                large.retrieveSeconds);
    const Run unsorted = measure(catalog, 1000000, 1, true);
    std::printf(
        "1M rows arriving out of the view's order (sorted by the control): %.3f s, %.2fx the plain read\n",
        unsorted.engineSeconds, unsorted.engineSeconds / unsorted.plainSeconds);
    std::printf("growth 100k -> 1M: %.2fx (engine time)\n", large.engineSeconds / small.engineSeconds);
    std::printf("goals: time ratio <= 1.5, memory ratio <= 2, growth <= 11   (checksum %zu)\n",
                small.checksum + large.checksum);
    return 0;
}
