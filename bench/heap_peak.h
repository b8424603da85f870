#pragma once
// Live heap bytes and their peak, counted by replacing the global operators new and delete.
// Include in exactly one source file of a benchmark program (it defines the operators).
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace acp::bench {

inline std::atomic<long long> g_live{0}, g_peak{0};

inline void noteAlloc(void* p) {
    if (!p) return;
    const long long now = g_live += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

inline void noteFree(void* p) {
    if (p) g_live -= static_cast<long long>(malloc_usable_size(p));
}

}  // namespace acp::bench

// The replaced operators pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    acp::bench::noteAlloc(p);
    return p;
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    acp::bench::noteFree(p);
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}
