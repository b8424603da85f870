#include "host/db/tds_link.h"

#include <cstring>
#include <mutex>

#include "host/db/tds_text.h"

namespace acp::tds {
namespace {

// The login in progress: db-lib reports its errors before there is a DBPROCESS.
thread_local Link* tLogin = nullptr;

Link* linkOf(DBPROCESS* proc) {
    if (proc) {
        if (BYTE* data = dbgetuserdata(proc)) return reinterpret_cast<Link*>(data);
    }
    return tLogin;
}

// Our own words for the library's errors (its texts name other products); the system's text for
// an operating-system error is kept.
GbkText clientText(int dberr, int oserr) {
    GbkText text;
    switch (dberr) {
        case SYBECONN:
            text = "无法连接数据库服务器（服务器不可用或不存在）"_gbk_text;
            break;
        case SYBEFCON:
            text = "数据库服务器连接失败"_gbk_text;
            break;
        case SYBETIME:
            text = "数据库服务器响应超时"_gbk_text;
            break;
        case SYBEREAD:
        case SYBESEOF:
            text = "与数据库服务器的连接已断开（读取失败）"_gbk_text;
            break;
        case SYBEWRIT:
            text = "与数据库服务器的连接已断开（发送失败）"_gbk_text;
            break;
        case SYBEPWD:
            text = "数据库用户名或密码错误"_gbk_text;
            break;
        case SYBEBTOK:
            text = "数据库服务器的应答无法识别"_gbk_text;
            break;
        case SYBEICONVI:
        case SYBEICONVIU:
            text = "部分字符无法转换为 GBK"_gbk_text;
            break;
        case SYBEICONVO:
            text = "部分字符无法转换为服务器的字符集"_gbk_text;
            break;
        case SYBECOFL:
            text = "数据转换溢出"_gbk_text;
            break;
        default:
            text = GbkText("数据库客户端错误 "_gbk + std::to_string(dberr));
            break;
    }
    if (oserr > 0) text += "（"_gbk_text + gbk(Utf8(std::strerror(oserr))) + "）"_gbk_text;
    return text;
}

int onError(DBPROCESS* proc, int, int dberr, int oserr, char*, char*) {
    Link* link = linkOf(proc);
    // SYBESMSG only points at the server's messages, which the message handler keeps.
    if (link && dberr != SYBESMSG && link->clientError.empty()) {
        link->clientError = clientText(dberr, oserr);
        link->firstError = dberr;
    }
    if (dberr == SYBETIME && link && link != tLogin) {
        // The first time-out cancels the statement and keeps the connection if the server answers
        // the cancel; a second one (no answer) gives the connection up rather than wait again.
        return ++link->timeouts == 1 ? INT_TIMEOUT : INT_CANCEL;
    }
    return INT_CANCEL;
}

int onMessage(DBPROCESS* proc, DBINT msgno, int, int severity, char* text, char*, char*, int) {
    Link* link = linkOf(proc);
    // Severity 10 and below are notices (changed database, language): not errors.
    if (!link || severity <= 10 || !text) return 0;
    if (link->serverError.empty())
        link->serverError = GbkText(gbkFromServer(text) + "（"_gbk + std::to_string(msgno) + "）"_gbk);
    return 0;
}

}  // namespace

GbkText initClientLibrary() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready = dbinit() == SUCCEED;
        if (ready) {
            dberrhandle(onError);
            dbmsghandle(onMessage);
        }
    });
    return ready ? GbkText() : "数据库客户端库初始化失败"_gbk_text;
}

GbkText Link::timedOutText() const {
    return GbkText("数据库服务器响应超时（语句在 "_gbk + std::to_string(queryTimeout.count()) +
                   " 秒内没有完成）"_gbk);
}

ServerWait::ServerWait(Link& link) : link_(link), start_(Watchdog::coarseNow()) {
    if (link.proc)
        link.watchdog.arm(dbiordesc(link.proc), start_ + link.queryTimeout + Watchdog::kGrace - link.spent);
}

ServerWait::~ServerWait() {
    if (link_.watchdog.disarm()) link_.cut = true;
    link_.spent += Watchdog::coarseNow() - start_;
}

LoginInProgress::LoginInProgress(Link& link) {
    tLogin = &link;
}

LoginInProgress::~LoginInProgress() {
    tLogin = nullptr;
}

}  // namespace acp::tds
