// The pick list's search: the code list over the suppliers of the scale-50 database (about 10,000)
// opened through a session, then keystrokes typed into its search box, each timed from the key to the
// list narrowed (CPU time): a few letters of the initials typed and taken back, then a whole name's
// pinyin letter by letter. Goal: at most 5 ms for every keystroke of every round.
// Then the cost of one very long name (64,000 Han characters, most read more than one way): its
// search forms made and three queries that find nothing looked for in it, per character, against
// the same on a name of 4,000: linear work costs the same per character (goal: at most 1.5 times).
// The bare side is a plain substring search of the same queries in the name's own UTF-8 text.
//
// Database: ACP_BENCH_DB50; bench/run builds and sets it.
#include <cstring>

#include "bench/suite_harness.h"
#include "host/services/host_window_classes.h"
#include "host/services/pinyin_search.h"

namespace {

// A name of `characters` Han characters made of a bank branch's name, polyphones and all.
std::string longName(std::size_t characters) {
    const std::string part = "中国农业银行重庆市长寿区支行朝阳分理处";  // 19 characters of 3 bytes
    std::string name;
    while (name.size() < characters * 3) name += part;
    name.resize(characters * 3);
    return name;
}

const char* const kMisses[] = {"zgnyyhq", "yinhangchongqingx", "shangha"};

// CPU seconds per character: the name's search forms made and every query looked for.
double pinyinPerCharacter(std::size_t characters, bool& found) {
    const std::string name = acp::gbk(std::string_view(longName(characters)));
    const double start = acp::bench::cpuNow();
    const acp::SearchKeys keys = acp::searchKeys({name});
    for (const char* q : kMisses) found = found || acp::matches(keys, acp::searchQuery(q));
    return (acp::bench::cpuNow() - start) / static_cast<double>(characters);
}

double barePerCharacter(std::size_t characters, bool& found) {
    const std::string name = longName(characters);
    const double start = acp::bench::cpuNow();
    for (const char* q : kMisses) found = found || name.find(q) != std::string::npos;
    return (acp::bench::cpuNow() - start) / static_cast<double>(characters);
}

}  // namespace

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

    Samples longCost, shortCost, bare;
    bool found = false;
    pinyinPerCharacter(64000, found);  // the readings of its characters are made once per process
    for (int r = 0; r < rounds(); ++r) {
        longCost.add(pinyinPerCharacter(64000, found) * 1e9);
        shortCost.add(pinyinPerCharacter(4000, found) * 1e9);
        bare.add(barePerCharacter(64000, found) * 1e9);
    }
    if (found) fail("a query that is in no spelling of the long name was found");
    result("pick list search, cost per character of a 64,000-character name over a 4,000-character one",
           ratios(longCost, shortCost), 1.5,
           "ns per character: 64,000 " + longCost.text() + ", 4,000 " + shortCost.text() +
               "; bare substring search " + bare.text() + " (" + std::to_string(std::size(kMisses)) +
               " queries)");
    return 0;
}
