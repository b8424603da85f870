// The running balance of the supplier detail window over 1,000,000 lines, against a plain loop that
// adds the same amounts line by line. Prints both times and their ratio (goal: at most 2).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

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
double bestSeconds(F&& f, int runs) {
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
        auto start = std::chrono::steady_clock::now();
        f();
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        best = std::min(best, d.count());
    }
    return best;
}

}  // namespace

int main() {
    constexpr std::size_t kLines = 1'000'000;
    constexpr int kRuns = 15;
    std::vector<DetailLine> walked = makeLines(kLines);
    std::vector<DetailLine> plain = walked;
    volatile long sink = 0;

    double walk = bestSeconds([&] { sink = sink + acp::walkRunningBalance(walked); }, kRuns);
    double loop = bestSeconds([&] { sink = sink + plainLoop(plain); }, kRuns);

    bool same = true;
    for (std::size_t i = 0; i < kLines; ++i) same = same && walked[i].nqmye == plain[i].nqmye;
    std::printf(
        "running balance over %zu lines: walk %.2f ms, plain loop %.2f ms, ratio %.2f (goal <= 2.00)%s\n",
        kLines, walk * 1e3, loop * 1e3, walk / loop, same ? "" : "  RESULTS DIFFER");
    return same ? 0 : 1;
}
