#pragma once
// Bounds how long the server can keep acp waiting. The client library's time-outs count each read
// apart, so a peer that sends a byte now and then holds a login or a statement open for ever; the
// watchdog is a thread that, once a wait has used up its time, shuts the connection's socket down.
// The library's read then ends at once with a closed connection; the descriptor stays the
// library's to close.
#include <chrono>
#include <condition_variable>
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

    // Until disarm(), the socket `fd` is shut down at `deadline`.
    void arm(int fd, Clock::time_point deadline);
    // The same for a login, whose socket the library opens itself: at `deadline`, every stream
    // socket opened after this call and connected to `port` is shut down.
    void armLogin(int port, Clock::time_point deadline);
    // Ends the watch; true when the socket was shut down since the last arm.
    bool disarm();
    // Whether the socket was shut down since the last arm.
    bool fired() const;

  private:
    void run();
    void cut();
    // A new watch from now on, under the lock.
    void setDeadline(Clock::time_point deadline);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Clock::time_point deadline_ = Clock::time_point::max();
    Clock::time_point sleepingUntil_ = Clock::time_point::max();
    int fd_ = -1;                                               // the socket, or -1 for a login
    int port_ = 0;                                              // a login's server port
    std::set<std::pair<unsigned long, unsigned long>> before_;  // sockets open before the login
    bool fired_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace acp::tds
