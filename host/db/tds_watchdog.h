#pragma once
// Bounds how long the server can keep acp waiting. The client library's time-outs count each read
// apart, so a peer that sends a byte now and then holds a login or a statement open for ever; the
// watchdog is a thread that, once a wait has used up its time, shuts the connection's socket down.
// The library's read then ends at once with a closed connection; the descriptor stays the
// library's to close.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace acp::tds {

class Watchdog {
  public:
    using Clock = std::chrono::steady_clock;
    // How long after its time-out a wait is cut: the library's own time-out comes first and
    // cancels the statement, which a server that is merely slow answers within this time.
    static constexpr std::chrono::seconds kGrace{1};

    Watchdog();
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The clock's time to within a tick of the system's (a few milliseconds), read without asking
    // the system's clock: what each row's wait is timed with.
    static Clock::time_point coarseNow();

    // Until disarm(), the socket `fd` is shut down at `deadline`. Arming again at a deadline no
    // earlier than the thread waits for, as each row of a statement does, takes no lock.
    void arm(int fd, Clock::time_point deadline);
    // The same for a login, whose socket the library opens itself: at `deadline`, every stream
    // socket opened after this call and connected to `port` is shut down.
    void armLogin(int port, Clock::time_point deadline);
    // Ends the watch; true when the socket was shut down since the last arm.
    bool disarm();
    // Whether the socket was shut down since the last arm.
    bool fired() const;

  private:
    static constexpr Clock::rep kNone = std::numeric_limits<Clock::rep>::max();  // no watch
    static constexpr Clock::rep kCutting = kNone - 1;  // the thread is shutting the socket down

    void run();
    void cut();
    // A new watch from now on.
    void setDeadline(Clock::time_point deadline);

    mutable std::mutex mutex_;  // the thread holds it but while it sleeps
    std::condition_variable wake_;
    std::atomic<Clock::rep> deadline_{kNone};       // since the clock's epoch
    std::atomic<Clock::rep> sleepingUntil_{kNone};  // the deadline the thread sleeps towards
    std::atomic<int> fd_{-1};                       // the socket, or -1 for a login
    std::atomic<bool> fired_{false};
    int port_ = 0;                                              // a login's server port
    std::set<std::pair<unsigned long, unsigned long>> before_;  // sockets open before the login
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace acp::tds
