// The desktop grid from the end of a retrieval to its first painted screen, for 1,000 and for
// 1,000,000 rows. The grid model is lazy (only the cells on screen are formatted), so the two
// times should be close. Prints both medians and their ratio (goal: at most 1.5).
#include <QApplication>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/desktop/grid.h"
#include "host/desktop/qt_text.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/text.h"

namespace acp {
namespace {

// A document list shaped like the payable documents inquiry's, rows generated from their number.
class ListSource : public Transaction {
  public:
    explicit ListSource(long rows) : rows_(rows) {}
    std::unique_ptr<Cursor> select(std::string_view, const Params&, const std::vector<ValueType>&) override {
        return std::make_unique<Rows>(rows_);
    }
    std::unique_ptr<Cursor> call(std::string_view, const Params&, const std::vector<ValueType>&) override {
        return nullptr;
    }
    std::optional<Value> lookup(std::string_view, const Params&, ValueType) override { return std::nullopt; }
    const DbStatus& status() const override { return status_; }

  private:
    class Rows : public Cursor {
      public:
        explicit Rows(long rows) : rows_(rows), name_(gbk("上海华信电子有限公司")) {}
        bool next() override {
            if (++i_ >= rows_) return false;
            std::snprintf(number_, sizeof number_, "YF%011ld", i_);
            std::snprintf(code_, sizeof code_, "%06ld", i_ / 40);
            return true;
        }
        int columnCount() const override { return 5; }
        Value get(int c) const override {
            switch (c) {
                case 0:
                    return Value(number_);
                case 1:
                    return Value(
                        DateTime{2026, 1 + static_cast<int>(i_ % 12), 1 + static_cast<int>(i_ % 28)});
                case 2:
                    return Value(code_);
                case 3:
                    return Value(name_);
                default:
                    return Value(Decimal((i_ * 7919) % 100000000, 2));
            }
        }

      private:
        long rows_, i_ = -1;
        char number_[24] = {}, code_[24] = {};
        std::string name_;
    };
    long rows_;
    DbStatus status_;
};

ViewDef listView() {
    ViewDef d;
    d.name = "d_bench_list";
    d.retrievalKind = RetrievalKind::Select;
    d.retrieval = "select cdjh, ddjrq, cdwdm, cdwmc, nje from bench";
    d.columns = {{"cdjh", ValueType::Text, 13},
                 {"ddjrq", ValueType::DateTime, 0},
                 {"cdwdm", ValueType::Text, 6},
                 {"cdwmc", ValueType::Text, 40},
                 {"nje", ValueType::Decimal, 0}};
    auto item = [](const char* label, const char* name, Align align = Align::Left, const char* pattern = "") {
        DetailItem it;
        it.label = label;
        it.name = name;
        it.align = align;
        it.pattern = pattern;
        return it;
    };
    d.detail = {item("单据号", "cdjh"), item("单据日期", "ddjrq", Align::Left, "yyyy/mm/dd"),
                item("单位代码", "cdwdm"), item("供应商名称", "cdwmc"),
                item("金额", "nje", Align::Right, "###,###,###,##0.00")};
    BandObject counter;
    counter.kind = ObjectKind::Compute;
    counter.name = "counter";
    counter.expression = "'记录数' + currentrow() + '/' + rowcount()";
    d.footer = {counter};
    BandObject total;
    total.kind = ObjectKind::Compute;
    total.name = "total";
    total.expression = "sum(nje for all)";
    total.under = "nje";
    total.align = Align::Right;
    total.pattern = "###,###,###,##0.00";
    d.summary = {total};
    return d;
}

// Milliseconds from the retrieved rows to a painted grid: model, view, layout and one full paint.
double firstPaintMs(DataView& view) {
    const auto start = std::chrono::steady_clock::now();
    {
        GridView grid(view);
        grid.resize(1200, 700);
        grid.show();
        QPixmap picture = grid.grab();
        if (picture.isNull()) std::fprintf(stderr, "nothing painted\n");
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double medianFirstPaint(const Catalog& catalog, long rows, int runs) {
    ListSource source(rows);
    DataView view(catalog);
    view.setDataObject("d_bench_list");
    view.setTransObject(&source);
    const auto t0 = std::chrono::steady_clock::now();
    const long got = view.retrieve({});
    const double retrieveMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::vector<double> times;
    firstPaintMs(view);  // warm-up: fonts, styles
    for (int i = 0; i < runs; ++i) times.push_back(firstPaintMs(view));
    std::sort(times.begin(), times.end());
    std::printf("%9ld rows: retrieval %8.1f ms, first painted grid %7.2f ms (median of %d)\n", got,
                retrieveMs, times[times.size() / 2], runs);
    return times[times.size() / 2];
}

}  // namespace
}  // namespace acp

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    acp::installFonts();
    acp::Catalog catalog;
    if (std::string e = catalog.add(acp::listView()); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    const double small = acp::medianFirstPaint(catalog, 1000, 15);
    const double large = acp::medianFirstPaint(catalog, 1000000, 15);
    std::printf("ratio 1,000,000 / 1,000 rows: %.2f (goal <= 1.5)\n", large / small);
    return 0;
}
