#pragma once
// A server connection for the backend's statements. db-lib's error and message handlers are global;
// they find the connection through its user data (or the login in progress) and keep the texts for
// the status, so nothing is ever printed.
#include <sybdb.h>
#include <sybfront.h>

#include <memory>
#include <string>

#include "host/db/statement_status.h"
#include "host/runtime/text.h"
#include "host/runtime/transaction.h"

namespace acp::tds {

class TdsCursor;

// One connection and what the handlers learned during the current statement.
struct Link : db::StatementStatus {
    DBPROCESS* proc = nullptr;
    std::string serverError;  // the server's first error message of the statement (GBK)
    std::string clientError;  // the client library's first error, in our words
    int firstError = 0;       // the library's first error number
    int timeouts = 0;         // time-outs within the statement
    TdsCursor* active = nullptr;

    ~Link() {
        if (proc) dbclose(proc);
    }
    void begin() {
        serverError.clear();
        clientError.clear();
        firstError = 0;
        timeouts = 0;
    }
    bool dead() const { return !proc || dbdead(proc); }
    bool lost() const { return proc && dbdead(proc); }
    // The reason of a failure: the server's text first, the library's next, else `fallback`; a
    // connection that went down on the way says so.
    std::string reason(const std::string& fallback) const {
        std::string text = !serverError.empty() ? serverError : !clientError.empty() ? clientError : fallback;
        if (lost() && text.find("连接已断开"_gbk) == std::string::npos)
            text += "（与数据库服务器的连接已断开）"_gbk;
        return text;
    }
    void failWith(const std::string& fallback) { fail(reason(fallback)); }
};

// Initialises db-lib and installs the handlers, once: "" or an error text (GBK).
std::string initClientLibrary();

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
