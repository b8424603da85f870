// The running balance of the supplier detail window over 1,000,000 lines, against a plain loop that
// adds the same amounts line by line, taking turns, 15 times each: the ratio per pair (goal: at most 2).
#include <cstdio>
#include <vector>

#include "bench/result.h"
#include "module/supplier_balance/running_balance.h"

namespace {

using acp::Decimal;
using acp::DetailLine;
using acp::LineKind;

std::vector<DetailLine> makeLines(std::size_t count) {
    std::vector<DetailLine> lines(count);
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (std::size_t i = 0; i < count; ++i) {
        DetailLine& l = lines[i];
        // Blocks of one opening line and 3 to 40 movement lines.
        l.kind = (i == 0 || next() % 20 == 0) ? LineKind::Opening : LineKind::Movement;
        l.nqmye = Decimal(static_cast<long>(next() % 1000000), 2);
        l.njfje = Decimal(static_cast<long>(next() % 100000), 2);
        l.ndfje = Decimal(static_cast<long>(next() % 100000), 2);
    }
    return lines;
}

// The same arithmetic without the block rules: every line adds to the balance of the line before.
long plainLoop(std::vector<DetailLine>& lines) {
    long written = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        DetailLine& l = lines[i];
        if (l.kind == LineKind::Opening) continue;
        l.nqmye = *lines[i - 1].nqmye + *l.ndfje - *l.njfje;
        ++written;
    }
    return written;
}

template <typename F>
double cpuSeconds(F&& f) {
    const double start = acp::bench::cpuNow();
    f();
    return acp::bench::cpuNow() - start;
}

}  // namespace

int main() {
    using acp::bench::Samples;
    constexpr std::size_t kLines = 1'000'000;
    constexpr int kRuns = 15;
    std::vector<DetailLine> walked = makeLines(kLines);
    std::vector<DetailLine> plain = walked;
    volatile long sink = 0;

    Samples walk, loop;
    for (int r = 0; r < kRuns; ++r) {
        walk.add(cpuSeconds([&] { sink = sink + acp::walkRunningBalance(walked); }));
        loop.add(cpuSeconds([&] { sink = sink + plainLoop(plain); }));
    }
    for (std::size_t i = 0; i < kLines; ++i)
        if (walked[i].nqmye != plain[i].nqmye) {
            std::fprintf(stderr, "running balance: line %zu differs from the plain loop\n", i + 1);
            return 1;
        }
    acp::bench::result("supplier detail running balance / plain loop (1M lines)",
                       acp::bench::ratios(walk, loop), 2,
                       "walk " + walk.text(1e3) + " ms, plain loop " + loop.text(1e3) + " ms");
    return 0;
}
