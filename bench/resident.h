#pragma once
// The anonymous resident set of this process and a sampler of its peak: the memory a step takes,
// whoever allocates it (C libraries as well), without the file-backed pages of a memory-mapped file.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace acp::bench {

// Resident anonymous bytes: resident minus file-backed pages (/proc/self/statm).
inline long long anonymousResident() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0, shared = 0;
    statm >> size >> resident >> shared;
    return (resident - shared) * sysconf(_SC_PAGESIZE);
}

class RssSampler {
  public:
    RssSampler() : base_(anonymousResident()), peak_(base_) {
        thread_ = std::thread([this] {
            while (!stop_) {
                const long long now = anonymousResident();
                if (now > peak_) peak_ = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~RssSampler() { stop(); }
    long long base() const { return base_; }
    // Stops sampling; the peak above the resident set at the start.
    long long stop() {
        if (thread_.joinable()) {
            stop_ = true;
            thread_.join();
        }
        return peak_ - base_;
    }

  private:
    long long base_;
    std::atomic<long long> peak_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace acp::bench
