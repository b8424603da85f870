// The pick list's search: the code list over the suppliers of the scale-50 database (about 10,000)
// opened through a session, then keystrokes typed into its search box, each timed from the key to the
// list narrowed (CPU time): a few letters of the initials typed and taken back, then a whole name's
// pinyin letter by letter. Goal: at most 5 ms for every keystroke of every round.
//
// Database: ACP_BENCH_DB50; bench/run builds and sets it.
#include "bench/suite_harness.h"
#include "host/services/host_window_classes.h"

int main() {
    using namespace acp;
    using namespace acp::bench;
    const std::vector<std::string> keys{"s",     "sh",     "shh",     "shhx",     "shh", "sh",
                                        "s",     "",       "s",       "sh",       "sha", "shan",
                                        "shang", "shangh", "shangha", "shanghai", "sha", "shan",
                                        "shang", "shangh", "shangha", "shanghai"};
    Run run(dbPath("ACP_BENCH_DB50"));
    Samples perKey;
    long listed = 0, lastFound = -1;
    run.presenter.onOther = [&](Window& w) {
        auto* list = dynamic_cast<w_sys_codelist*>(&w);
        if (!list) return;
        listed = list->dw_1.rowCount();
        for (int r = 0; r < rounds(); ++r)
            for (const std::string& k : keys) {
                const double start = cpuNow();
                list->sle_find.typeText(k);
                perKey.add((cpuNow() - start) * 1e3);
                lastFound = list->dw_1.rowCount();
            }
    };
    CodeListRequest request{
        "sysc12", {"cgysdm", "cgysmc"}, {"供应商代码"_gbk, "供应商名称"_gbk}, "cgysdm", {}, ""};
    run.session->openWithParm("w_sys_codelist", request);
    if (listed < 1000) fail("the code list showed " + std::to_string(listed) + " suppliers");
    if (lastFound <= 0 || lastFound >= listed)
        fail("the search for shanghai found " + std::to_string(lastFound));
    result("pick list search per keystroke, ms (" + std::to_string(listed) + " suppliers)", perKey, 5,
           std::to_string(perKey.values.size()) + " keystrokes, ms " + perKey.text() +
               "; \"shanghai\" finds " + std::to_string(lastFound));
    return 0;
}
