/*
 * Runs one thread that sleeps until a deadline and then shuts down the watched socket. arm and
 * armLogin choose the target and set the deadline, run waits for it and calls cut, and disarm ends
 * the watch and reports whether it fired. The shared fields are guarded by mutex_, which run gives
 * up only while it waits, so once disarm has returned nothing is cut until the next arm.
 */
#include "host/db/tds_watchdog.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>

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

void Watchdog::arm(int fd, Clock::time_point deadline) {
    std::lock_guard lock(mutex_);
    fd_ = fd;
    setDeadline(deadline);
}

void Watchdog::armLogin(int port, Clock::time_point deadline) {
    std::set<SocketId> before;
    // Call this before the login starts: a socket already open now is never cut. Device and inode
    // identify a socket, since descriptor numbers are reused.
    forEachSocket([&](int, SocketId id) { before.insert(id); });
    std::lock_guard lock(mutex_);
    before_ = std::move(before);
    port_ = port;
    // -1 makes cut search for the login's sockets.
    fd_ = -1;
    setDeadline(deadline);
}

void Watchdog::setDeadline(Clock::time_point deadline) {
    deadline_ = deadline;
    fired_ = false;
    // The thread sleeps towards an earlier deadline and sees a later one when it wakes.
    if (deadline < sleepingUntil_) wake_.notify_one();
}

bool Watchdog::disarm() {
    std::lock_guard lock(mutex_);
    deadline_ = Clock::time_point::max();
    before_.clear();
    return fired_;
}

bool Watchdog::fired() const {
    std::lock_guard lock(mutex_);
    return fired_;
}

void Watchdog::cut() {
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_RDWR);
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
        if (now < deadline_) {
            // Tells setDeadline whether a wake-up is needed: asleep until 12 s, a deadline of 10 s
            // notifies, one of 20 s does not.
            sleepingUntil_ = deadline_;
            if (deadline_ == Clock::time_point::max()) {
                wake_.wait(lock);
            } else {
                wake_.wait_until(lock, deadline_);
            }
            sleepingUntil_ = Clock::time_point::max();
            continue;
        }
        cut();
        fired_ = true;
        // A known socket needs one cut, so the watch goes idle; a login is cut again after each
        // rescan interval until disarm or a new arm.
        if (fd_ >= 0) {
            deadline_ = Clock::time_point::max();
        } else {
            deadline_ = now + kLoginRescan;
        }
    }
}

}  // namespace acp::tds
