#pragma once
// The figures of a benchmark program: a sample per round, its median and spread (lowest to highest),
// and one line per figure for bench/run to collect:
//   RESULT <label> <median> <low> <high> <goal> <verdict> <details>
// The verdict is "ok" when even the highest sample meets the goal (the value must not exceed it),
// "MISS" when even the lowest misses it, and "CROSSES" when the spread reaches across it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace acp::bench {

// CPU seconds of this thread: other work on a busy machine does not inflate them.
inline double cpuNow() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Timed rounds per figure: ACP_BENCH_ROUNDS, default 5.
inline int rounds() {
    const char* r = std::getenv("ACP_BENCH_ROUNDS");
    const int n = r ? std::atoi(r) : 5;
    return std::clamp(n, 1, 50);
}

struct Samples {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const {
        std::vector<double> s = sorted();
        if (s.empty()) return 0;
        const std::size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
    double low() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double high() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
    // "1.23 (1.20-1.31)" with `scale` applied, for the details.
    std::string text(double scale = 1, const char* format = "%.3g") const {
        char m[32], l[32], h[32], out[112];
        std::snprintf(m, sizeof m, format, median() * scale);
        std::snprintf(l, sizeof l, format, low() * scale);
        std::snprintf(h, sizeof h, format, high() * scale);
        std::snprintf(out, sizeof out, "%s (%s-%s)", m, l, h);
        return out;
    }

  private:
    std::vector<double> sorted() const {
        std::vector<double> s = values;
        std::sort(s.begin(), s.end());
        return s;
    }
};

// Per round, a / b: the rounds of two figures taken side by side.
inline Samples ratios(const Samples& a, const Samples& b) {
    Samples out;
    for (std::size_t i = 0; i < a.values.size() && i < b.values.size(); ++i)
        out.add(a.values[i] / b.values[i]);
    return out;
}

inline void result(const std::string& label, const Samples& s, double goal, const std::string& details) {
    const char* verdict = s.high() <= goal ? "ok" : s.low() > goal ? "MISS" : "CROSSES";
    std::printf("RESULT\t%s\t%.4g\t%.4g\t%.4g\t%.2f\t%s\t%s\n", label.c_str(), s.median(), s.low(), s.high(),
                goal, verdict, details.c_str());
    std::fflush(stdout);
}

}  // namespace acp::bench
