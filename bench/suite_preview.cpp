// The print preview of the document list: from the preview command to the first page built (the
// preview window's opening, then page 1 of d_acp401_01 through the page model, as the desktop's
// preview asks for it) for about 1,000 rows against about 1,000,000 rows: goal at most 1.5x.
//
// Database: ACP_BENCH_DB50 (scale 50); bench/run builds and sets it.
#include "bench/suite_harness.h"
#include "host/runtime/dataview/page_model.h"
#include "host/services/host_window_classes.h"
#include "host/services/w_large.h"

namespace acp::bench {
namespace {

struct Preview {
    Samples time;  // CPU seconds per repeat
    long rows = 0;
    int pages = 0;
};

Preview measure(const std::string& path, const Inquiry& q, int repeats) {
    Run run(path);
    InquiryTiming t;
    Window& w = openInquiry(run, q, t);
    auto* result = dynamic_cast<w_large*>(&w);
    if (!result) fail(q.window + " is not a result window");
    Preview p;
    p.rows = t.rows;
    std::size_t texts = 0;
    Stamp done;
    run.presenter.onPreview = [&](Window& window) {
        auto& preview = dynamic_cast<w_sys_dwpreview&>(window);
        const Page first = preview.record.dw_datawindow_name->pages(preview.setup).page(1);
        done = Stamp::now();
        texts = first.texts.size();
        p.pages = preview.pageCount;
    };
    for (int r = 0; r < repeats; ++r) {
        texts = 0;
        const Stamp start = Stamp::now();
        {
            Session::EventScope scope(w);
            result->ue_preview();
        }
        if (texts == 0) fail("the preview built no first page");
        p.time.add(Span::between(start, done).cpu);
    }
    return p;
}

}  // namespace
}  // namespace acp::bench

int main() {
    using namespace acp::bench;
    const std::string db50 = dbPath("ACP_BENCH_DB50");
    // 22 of the smaller suppliers: about a thousand documents.
    const Inquiry few{"w_acp401", "cb_1", [](acp::Window& w) {
                          type(w, "khdm1", "005001");
                          type(w, "khdm2", "005022");
                          type(w, "djrqbegin", "");
                          type(w, "djrqend", "");
                      }};
    const int repeats = std::max(5, rounds());
    const Preview small = measure(db50, few, repeats);
    const Preview large = measure(db50, payablesAll(), repeats);
    result("preview first page 1M rows / 1k rows", ratios(large.time, small.time), 1.5,
           std::to_string(small.rows) + " rows (" + std::to_string(small.pages) + " pages) " +
               small.time.text(1e3) + " ms, " + std::to_string(large.rows) + " rows (" +
               std::to_string(large.pages) + " pages) " + large.time.text(1e3) + " ms");
    return 0;
}
