#include "host/db/tds_watchdog.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

namespace acp::tds {
namespace {

using namespace std::chrono_literals;

// A login may try the next address of the server after a cut: its sockets are looked for again.
constexpr auto kLoginRescan = 100ms;

using SocketId = std::pair<unsigned long, unsigned long>;

// Calls `each(fd, id)` for every socket the process has open.
template <typename Each>
void forEachSocket(Each each) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return;
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips names that are not plain numbers, such as "." and "..", and the descriptor of this
        // listing itself.
        if (end == entry->d_name || *end || fd == own) continue;
        struct stat st {};
        if (::fstat(static_cast<int>(fd), &st) == 0 && S_ISSOCK(st.st_mode))
            each(static_cast<int>(fd), SocketId{st.st_dev, st.st_ino});
    }
    ::closedir(dir);
}

// The peer's port of a connected stream socket; 0 for anything else.
int peerPort(int fd) {
    int type = 0;
    socklen_t n = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &n) != 0 || type != SOCK_STREAM) return 0;
    sockaddr_storage peer{};
    // getsockopt stored the size of its result in `n`, so it is set again for the larger address.
    n = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &n) != 0) return 0;
    if (peer.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port);
    if (peer.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
    return 0;
}

}  // namespace

// thread_ is the last member declared, so the mutex and the other fields exist before run uses
// them.
Watchdog::Watchdog() : thread_([this] { run(); }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

Watchdog::Clock::time_point Watchdog::coarseNow() {
    // The coarse clock runs with the monotonic one that the steady clock reads, a tick behind at most.
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
}

void Watchdog::arm(int fd, Clock::time_point deadline) {
    if (fd_.load(std::memory_order_relaxed) != fd) fd_.store(fd);
    setDeadline(deadline);
}

void Watchdog::armLogin(int port, Clock::time_point deadline) {
    std::set<SocketId> before;
    forEachSocket([&](int, SocketId id) { before.insert(id); });
    {
        std::lock_guard lock(mutex_);
        before_ = std::move(before);
        port_ = port;
    }
    fd_.store(-1);
    setDeadline(deadline);
}

void Watchdog::setDeadline(Clock::time_point deadline) {
    if (fired_.load(std::memory_order_relaxed)) fired_.store(false);
    const Clock::rep at = deadline.time_since_epoch().count();
    deadline_.store(at);
    // The thread sleeps towards an earlier deadline and sees a later one when it wakes; it is woken
    // for an earlier one under the lock, which it holds from reading the deadline to sleeping.
    if (at < sleepingUntil_.load()) {
        std::lock_guard lock(mutex_);
        wake_.notify_one();
    }
}

bool Watchdog::disarm() {
    if (deadline_.exchange(kNone) == kCutting) {
        // The thread is shutting the socket down: wait for it to finish.
        std::lock_guard lock(mutex_);
    }
    if (fd_.load() < 0) {
        std::lock_guard lock(mutex_);
        before_.clear();
    }
    return fired_.load();
}

bool Watchdog::fired() const {
    return fired_.load();
}

void Watchdog::cut() {
    if (const int fd = fd_.load(); fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        return;
    }
    forEachSocket([this](int fd, SocketId id) {
        if (!before_.contains(id) && peerPort(fd) == port_) ::shutdown(fd, SHUT_RDWR);
    });
}

void Watchdog::run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const auto now = Clock::now();
        Clock::rep deadline = deadline_.load();
        if (now.time_since_epoch().count() < deadline) {
            sleepingUntil_.store(deadline);
            if (deadline == kNone) {
                wake_.wait(lock);
            } else {
                wake_.wait_until(lock, Clock::time_point(Clock::duration(deadline)));
            }
            sleepingUntil_.store(kNone);
            continue;
        }
        // Only a deadline still in place is cut: a disarm or a new arm since it was read wins.
        if (!deadline_.compare_exchange_strong(deadline, kCutting)) continue;
        // Said before the cut: the reads it ends ask at once whether it was the watchdog.
        fired_.store(true);
        cut();
        Clock::rep cutting = kCutting;
        const Clock::rep next = fd_.load() >= 0 ? kNone : (now + kLoginRescan).time_since_epoch().count();
        deadline_.compare_exchange_strong(cutting, next);
    }
}

}  // namespace acp::tds
