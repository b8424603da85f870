#pragma once
// A server connection for the backend's statements. db-lib's error and message handlers are global;
// they find the connection through its user data (or the login in progress) and keep the texts for
// the status, so nothing is ever printed.
#include <sybdb.h>
#include <sybfront.h>

#include <chrono>
#include <memory>
#include <string>

#include "host/db/statement_status.h"
#include "host/db/tds_watchdog.h"
#include "host/runtime/text.h"
#include "host/runtime/transaction.h"

namespace acp::tds {

class TdsCursor;

// One connection and what the handlers learned during the current statement.
struct Link : db::StatementStatus {
    DBPROCESS* proc = nullptr;
    GbkText serverError;  // the server's first error message of the statement
    GbkText clientError;  // the client library's first error, in our words
    int firstError = 0;   // the library's first error number
    int timeouts = 0;     // time-outs within the statement
    bool cut = false;     // the watchdog ended the statement's wait
    TdsCursor* active = nullptr;
    std::chrono::seconds queryTimeout{60};
    Watchdog::Clock::duration spent{};  // the statement's waits on the server so far
    Watchdog watchdog;

    ~Link() {
        if (proc) dbclose(proc);
    }
    void begin() {
        serverError = {};
        clientError = {};
        firstError = 0;
        timeouts = 0;
        cut = false;
        spent = {};
    }
    bool dead() const { return !proc || dbdead(proc); }
    bool lost() const { return proc && dbdead(proc); }
    // The reason of a failure: a statement that ran out of time, the server's text, the library's,
    // else `fallback`; a connection that went down on the way says so.
    GbkText reason(const GbkText& fallback) const {
        GbkText text = cut || watchdog.fired() ? timedOutText()
                       : !serverError.empty()  ? serverError
                       : !clientError.empty()  ? clientError
                                               : fallback;
        if (lost() && text.str().find("连接已断开"_gbk) == std::string::npos)
            text += "（与数据库服务器的连接已断开）"_gbk_text;
        return text;
    }
    void failWith(const GbkText& fallback) { fail(reason(fallback)); }
    GbkText timedOutText() const;
};

// Brackets one wait on the server within a statement: the statement's waits together end at its
// time-out (the library's own, which cancels the statement) and a second more (the cut, for a
// server that keeps sending bytes or ignores the cancel).
class ServerWait {
  public:
    explicit ServerWait(Link& link);
    ~ServerWait();
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;

  private:
    Link& link_;
    Watchdog::Clock::time_point start_;
};

// Initialises db-lib and installs the handlers, once: "" or an error text.
GbkText initClientLibrary();

// While it lives, the handlers report the errors of a login (which has no DBPROCESS yet) to `link`.
class LoginInProgress {
  public:
    explicit LoginInProgress(Link& link);
    ~LoginInProgress();
    LoginInProgress(const LoginInProgress&) = delete;
    LoginInProgress& operator=(const LoginInProgress&) = delete;
};

// The transaction over a link that has logged in.
std::unique_ptr<Transaction> makeTransaction(std::shared_ptr<Link> link);

}  // namespace acp::tds
