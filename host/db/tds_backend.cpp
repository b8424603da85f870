// The server backend: every statement is a remote procedure call (a procedure of the module, or
// sp_executesql for SELECTs and look-ups) with typed parameters, read row by row. db-lib's error
// and message handlers are global; they find the connection through its user data (or the login
// in progress) and keep the texts for the status, so nothing is ever printed.
#include <sybdb.h>
#include <sybfront.h>  // must come before sybdb.h
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "host/db/statement_status.h"
#include "host/db/tds.h"
#include "host/db/tds_statement.h"
#include "host/runtime/text.h"

namespace acp {
namespace {

using tds::RpcCall;
using tds::RpcParam;
using tds::SqlKind;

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

// The connection being opened: db-lib reports login errors before there is a DBPROCESS.
thread_local Link* tLogin = nullptr;

Link* linkOf(DBPROCESS* proc) {
    if (proc) {
        if (BYTE* data = dbgetuserdata(proc)) return reinterpret_cast<Link*>(data);
    }
    return tLogin;
}

// Our own words for the library's errors (its texts name other products); the system's text for
// an operating-system error is kept.
std::string clientText(int dberr, int oserr) {
    std::string text;
    switch (dberr) {
        case SYBECONN:
            text = "无法连接数据库服务器（服务器不可用或不存在）"_gbk;
            break;
        case SYBEFCON:
            text = "数据库服务器连接失败"_gbk;
            break;
        case SYBETIME:
            text = "数据库服务器响应超时"_gbk;
            break;
        case SYBEREAD:
        case SYBESEOF:
            text = "与数据库服务器的连接已断开（读取失败）"_gbk;
            break;
        case SYBEWRIT:
            text = "与数据库服务器的连接已断开（发送失败）"_gbk;
            break;
        case SYBEPWD:
            text = "数据库用户名或密码错误"_gbk;
            break;
        case SYBEBTOK:
            text = "数据库服务器的应答无法识别"_gbk;
            break;
        case SYBEICONVI:
        case SYBEICONVIU:
            text = "部分字符无法转换为 GBK"_gbk;
            break;
        case SYBEICONVO:
            text = "部分字符无法转换为服务器的字符集"_gbk;
            break;
        case SYBECOFL:
            text = "数据转换溢出"_gbk;
            break;
        default:
            text = "数据库客户端错误 "_gbk + std::to_string(dberr);
            break;
    }
    if (oserr > 0) text += "（"_gbk + gbk(std::strerror(oserr)) + "）"_gbk;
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
        link->serverError = std::string(text) + "（"_gbk + std::to_string(msgno) + "）"_gbk;
    return 0;
}

std::string setUp() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready = dbinit() == SUCCEED;
        if (ready) {
            dberrhandle(onError);
            dbmsghandle(onMessage);
        }
    });
    return ready ? std::string() : "数据库客户端库初始化失败"_gbk;
}

// Days from 1900-01-01 (the server's datetime epoch) and back.
long daysFrom1900(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 - (-25567);  // 1970-01-01 is day 25567 after 1900-01-01
}

DateTime fromDays(long days, long seconds) {
    long z = days - 25567 + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    DateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    return t;
}

bool isCharType(int type) {
    return type == SYBCHAR || type == SYBVARCHAR || type == SYBTEXT || type == SYBNVARCHAR ||
           type == SYBNTEXT;
}

// An integer column read as it is stored; false for other types.
bool readInteger(int type, const BYTE* data, DBINT len, std::int64_t& out) {
    switch (type) {
        case SYBINT1:
        case SYBBIT:
            out = *data;
            return true;
        case SYBINT2: {
            std::int16_t v;
            std::memcpy(&v, data, sizeof v);
            out = v;
            return true;
        }
        case SYBINT4: {
            std::int32_t v;
            std::memcpy(&v, data, sizeof v);
            out = v;
            return true;
        }
        case SYBINT8: {
            std::int64_t v;
            std::memcpy(&v, data, sizeof v);
            out = v;
            return true;
        }
        case SYBINTN:
            if (len == 1 || len == 2 || len == 4 || len == 8)
                return readInteger(len == 1   ? SYBINT1
                                   : len == 2 ? SYBINT2
                                   : len == 4 ? SYBINT4
                                              : SYBINT8,
                                   data, len, out);
            return false;
        default:
            return false;
    }
}

// The column as the server's text ("1234.50", "-7"), for exact decimals.
std::optional<std::string> asText(DBPROCESS* proc, int type, const BYTE* data, DBINT len) {
    std::array<char, 128> buf{};
    const DBINT n = dbconvert(proc, type, data, len, SYBCHAR, reinterpret_cast<BYTE*>(buf.data()),
                              static_cast<DBINT>(buf.size() - 1));
    if (n < 0) return std::nullopt;
    return trim(std::string_view(buf.data(), static_cast<std::size_t>(n)));
}

std::optional<DateTime> asDateTime(DBPROCESS* proc, int type, const BYTE* data, DBINT len) {
    DBDATETIME dt{};
    if (type == SYBDATETIME) {
        std::memcpy(&dt, data, sizeof dt);
    } else if (type == SYBDATETIME4) {
        DBDATETIME4 small;
        std::memcpy(&small, data, sizeof small);
        return fromDays(small.days, small.minutes * 60L);
    } else if (dbconvert(proc, type, data, len, SYBDATETIME, reinterpret_cast<BYTE*>(&dt), sizeof dt) < 0) {
        return std::nullopt;
    }
    return fromDays(dt.dtdays, dt.dttime / 300);  // dttime counts 1/300 s
}

Value readColumn(DBPROCESS* proc, int column, ValueType want) {
    const BYTE* data = dbdata(proc, column);
    const DBINT len = dbdatlen(proc, column);
    if (!data || len < 0) return {};
    const int type = dbcoltype(proc, column);
    const std::string_view bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(len));
    std::int64_t whole = 0;
    switch (want) {
        case ValueType::Text: {
            if (isCharType(type)) return std::string(bytes);
            if (type == SYBDATETIME || type == SYBDATETIME4 || type == SYBMSDATE || type == SYBMSDATETIME2) {
                auto t = asDateTime(proc, type, data, len);
                return t ? Value(t->iso()) : Value();
            }
            if (readInteger(type, data, len, whole)) return std::to_string(whole);
            auto t = asText(proc, type, data, len);
            return t ? Value(*t) : Value();
        }
        case ValueType::Decimal: {
            if (readInteger(type, data, len, whole)) return Decimal(whole, 0).rescaled(2);
            if (type == SYBFLT8 || type == SYBREAL) {
                double d = 0;
                if (dbconvert(proc, type, data, len, SYBFLT8, reinterpret_cast<BYTE*>(&d), sizeof d) < 0)
                    return {};
                return Value(d).asDecimal().rescaled(2);
            }
            auto t =
                isCharType(type) ? std::optional<std::string>(trim(bytes)) : asText(proc, type, data, len);
            if (!t) return {};
            auto d = Decimal::parse(*t);
            return d ? Value(d->rescaled(2)) : Value();
        }
        case ValueType::Long: {
            if (readInteger(type, data, len, whole)) return Value(whole);
            auto t =
                isCharType(type) ? std::optional<std::string>(trim(bytes)) : asText(proc, type, data, len);
            auto d = t ? Decimal::parse(*t) : std::nullopt;
            return d ? Value(Value(*d).asInteger()) : Value();
        }
        case ValueType::Number: {
            if (readInteger(type, data, len, whole)) return Value(static_cast<double>(whole));
            if (isCharType(type)) {
                auto d = Decimal::parse(trim(bytes));
                return d ? Value(d->toDouble()) : Value();
            }
            double d = 0;
            if (dbconvert(proc, type, data, len, SYBFLT8, reinterpret_cast<BYTE*>(&d), sizeof d) < 0)
                return {};
            return Value(d);
        }
        case ValueType::DateTime: {
            if (isCharType(type)) {
                auto t = DateTime::parse(trim(bytes));
                return t ? Value(*t) : Value();
            }
            auto t = asDateTime(proc, type, data, len);
            return t ? Value(*t) : Value();
        }
    }
    return {};
}

// The bytes of one parameter, kept until the call is sent.
struct Encoded {
    int type = SYBVARCHAR;
    DBINT maxlen = -1;
    DBINT datalen = 0;
    std::string bytes;
    bool null = false;
};

bool encode(DBPROCESS* proc, const RpcParam& p, Encoded& e) {
    const Value& v = p.value;
    if (v.isNull()) {
        // A null of any type goes as a null text; the server converts it to the declared type.
        e.type = SYBVARCHAR;
        e.maxlen = 0;
        e.datalen = 0;
        e.null = true;
        return true;
    }
    auto raw = [&e](const void* data, std::size_t n) { e.bytes.assign(static_cast<const char*>(data), n); };
    switch (p.type.kind) {
        case SqlKind::VarChar:
            // As binary: the library would send text as Unicode, and the bytes that no decoder
            // takes (the open upper ends 0xFE 0xA0 ...) would not arrive. The server converts the
            // bytes to the declared varchar unchanged. An empty value would go as null, so it goes
            // as one blank, which compares equal to the empty text.
            if (!v.isText()) return false;
            e.type = SYBVARBINARY;
            e.bytes = v.text().empty() ? std::string(" ") : v.text();
            e.datalen = static_cast<DBINT>(e.bytes.size());
            return true;
        case SqlKind::NVarChar:
            // The library sends a text parameter as Unicode (nvarchar), as sp_executesql wants its
            // statement; the statements are ASCII, so nothing is lost on the way.
            if (!v.isText()) return false;
            e.type = SYBVARCHAR;
            e.bytes = v.text();
            e.datalen = static_cast<DBINT>(e.bytes.size());
            return true;
        case SqlKind::Decimal: {
            if (!v.isDecimal()) return false;
            DBTYPEINFO info{};
            info.precision = p.type.precision;
            info.scale = p.type.scale;
            DBDECIMAL dec{};
            dec.precision = static_cast<unsigned char>(p.type.precision);
            dec.scale = static_cast<unsigned char>(p.type.scale);
            const std::string text = v.decimal().toString();
            if (dbconvert_ps(proc, SYBCHAR, reinterpret_cast<const BYTE*>(text.data()),
                             static_cast<DBINT>(text.size()), SYBDECIMAL, reinterpret_cast<BYTE*>(&dec),
                             sizeof dec, &info) < 0)
                return false;
            e.type = SYBDECIMAL;
            raw(&dec, sizeof dec);
            e.datalen = sizeof dec;
            return true;
        }
        case SqlKind::Int: {
            if (!v.isLong()) return false;
            const auto i = static_cast<std::int32_t>(v.integer());
            e.type = SYBINT4;
            raw(&i, sizeof i);
            e.datalen = -1;
            return true;
        }
        case SqlKind::BigInt: {
            if (!v.isLong()) return false;
            const std::int64_t i = v.integer();
            e.type = SYBINT8;
            raw(&i, sizeof i);
            e.datalen = -1;
            return true;
        }
        case SqlKind::Float: {
            if (!v.isDouble()) return false;
            const double d = v.number();
            e.type = SYBFLT8;
            raw(&d, sizeof d);
            e.datalen = -1;
            return true;
        }
        case SqlKind::DateTime: {
            if (!v.isDateTime()) return false;
            const DateTime& t = v.dateTime();
            DBDATETIME dt{};
            dt.dtdays = static_cast<DBINT>(daysFrom1900(t.year, t.month, t.day));
            dt.dttime = static_cast<DBINT>(((t.hour * 60L + t.minute) * 60L + t.second) * 300L);
            e.type = SYBDATETIME;
            raw(&dt, sizeof dt);
            e.datalen = -1;
            return true;
        }
    }
    return false;
}

// Discards what is left of the statement's results; false when that fails.
bool finishResults(Link& link) {
    for (;;) {
        const RETCODE rc = dbresults(link.proc);
        if (rc == NO_MORE_RESULTS) return link.serverError.empty();
        if (rc != SUCCEED) return false;
        if (dbnumcols(link.proc) > 0 && dbcanquery(link.proc) != SUCCEED) return false;
    }
}

class TdsCursor final : public Cursor {
  public:
    TdsCursor(std::shared_ptr<Link> link, std::vector<ValueType> types)
        : link_(std::move(link)), types_(std::move(types)) {
        link_->active = this;
    }
    ~TdsCursor() override {
        if (link_->active == this) {
            link_->active = nullptr;
            if (!link_->dead()) dbcancel(link_->proc);
        }
    }

    bool next() override {
        if (!buffered_.empty()) {
            row_ = std::move(buffered_.front());
            buffered_.pop_front();
            ++rows_;
            return true;
        }
        if (link_->active == this) {
            if (fetch(row_)) {
                ++rows_;
                return true;
            }
        }
        row_.clear();
        if (!ended_) {
            ended_ = true;
            if (end_.code == -1) {
                link_->status = end_;
            } else {
                link_->ok(rows_ == 0 ? 100 : 0);
            }
        }
        return false;
    }
    int columnCount() const override { return static_cast<int>(types_.size()); }
    Value get(int column) const override {
        if (column < 0 || column >= static_cast<int>(row_.size())) return {};
        return row_[static_cast<std::size_t>(column)];
    }

    // Another statement is about to start: the rest of the rows are kept here.
    void drain() {
        std::vector<Value> row;
        while (link_->active == this && fetch(row)) buffered_.push_back(std::move(row));
    }

  private:
    // One row from the connection; false at the end (the outcome kept in end_).
    bool fetch(std::vector<Value>& row) {
        Link& link = *link_;
        const RETCODE rc = dbnextrow(link.proc);
        if (rc == REG_ROW) {
            row.clear();
            row.reserve(types_.size());
            for (std::size_t i = 0; i < types_.size(); ++i)
                row.push_back(readColumn(link.proc, static_cast<int>(i) + 1, types_[i]));
            return true;
        }
        link.active = nullptr;
        if (rc == NO_MORE_ROWS && finishResults(link)) {
            end_ = {};
        } else {
            end_ = {-1, link.reason("读取查询结果失败"_gbk)};
            if (!link.dead()) dbcancel(link.proc);
        }
        return false;
    }

    std::shared_ptr<Link> link_;
    std::vector<ValueType> types_;
    std::vector<Value> row_;
    std::deque<std::vector<Value>> buffered_;
    DbStatus end_;
    long rows_ = 0;
    bool ended_ = false;
};

class TdsTransaction final : public Transaction {
  public:
    explicit TdsTransaction(std::shared_ptr<Link> link) : link_(std::move(link)) {}

    std::unique_ptr<Cursor> select(std::string_view sql, const Params& args,
                                   const std::vector<ValueType>& types) override {
        RpcCall call;
        if (std::string err = tds::buildStatement(sql, args, call); !err.empty()) {
            link_->fail(std::move(err));
            return nullptr;
        }
        return open(call, types);
    }

    std::unique_ptr<Cursor> call(std::string_view procedure, const Params& params,
                                 const std::vector<ValueType>& types) override {
        RpcCall call;
        if (std::string err = tds::buildProcedureCall(procedure, params, call); !err.empty()) {
            link_->fail(std::move(err));
            return nullptr;
        }
        return open(call, types);
    }

    std::optional<Value> lookup(std::string_view sql, const Params& args, ValueType type) override {
        RpcCall call;
        if (std::string err = tds::buildStatement(sql, args, call); !err.empty()) {
            link_->fail(std::move(err));
            return std::nullopt;
        }
        if (!send(call)) return std::nullopt;
        Link& link = *link_;
        const RETCODE rc = dbnextrow(link.proc);
        if (rc == REG_ROW) {
            Value v = readColumn(link.proc, 1, type);
            if (dbcanquery(link.proc) == SUCCEED && finishResults(link)) {
                link.ok();
                return v;
            }
        } else if (rc == NO_MORE_ROWS && finishResults(link)) {
            link.ok(100);
            return std::nullopt;
        }
        link.failWith("读取查询结果失败"_gbk);
        if (!link.dead()) dbcancel(link.proc);
        return std::nullopt;
    }

    const DbStatus& status() const override { return link_->status; }

  private:
    std::unique_ptr<Cursor> open(const RpcCall& call, const std::vector<ValueType>& types) {
        if (!send(call)) return nullptr;
        const int count = dbnumcols(link_->proc);
        if (count != static_cast<int>(types.size())) {
            dbcancel(link_->proc);
            link_->fail(db::columnCountText(count, types.size()));
            return nullptr;
        }
        link_->ok();
        return std::make_unique<TdsCursor>(link_, types);
    }

    // Sends the call and waits for its first result with columns; false with the status set.
    bool send(const RpcCall& call) {
        Link& link = *link_;
        if (link.active) link.active->drain();
        link.begin();
        if (link.dead()) {
            link.fail("与数据库服务器的连接已断开，请重新连接后再试"_gbk);
            return false;
        }
        std::vector<Encoded> encoded(call.params.size());
        if (dbrpcinit(link.proc, call.procedure.c_str(), 0) != SUCCEED) {
            link.failWith("无法调用 "_gbk + call.procedure);
            return false;
        }
        for (std::size_t i = 0; i < call.params.size(); ++i) {
            const RpcParam& p = call.params[i];
            Encoded& e = encoded[i];
            if (!encode(link.proc, p, e)) {
                dbrpcinit(link.proc, call.procedure.c_str(), DBRPCRESET);
                link.fail("参数 "_gbk + p.name + " 的值无法按 "_gbk + p.type.declaration() + " 传送"_gbk);
                return false;
            }
            BYTE* value = e.null ? nullptr : reinterpret_cast<BYTE*>(e.bytes.data());
            // A value of no bytes still needs an address: a null pointer stands for NULL.
            static BYTE empty = 0;
            if (!e.null && e.bytes.empty()) value = &empty;
            if (dbrpcparam(link.proc, p.name.c_str(), 0, e.type, e.maxlen, e.datalen, value) != SUCCEED) {
                dbrpcinit(link.proc, call.procedure.c_str(), DBRPCRESET);
                link.failWith("参数 "_gbk + p.name + " 无法传送"_gbk);
                return false;
            }
        }
        if (dbrpcsend(link.proc) != SUCCEED || dbsqlok(link.proc) != SUCCEED) {
            link.failWith("数据库语句执行失败"_gbk);
            if (!link.dead()) dbcancel(link.proc);
            return false;
        }
        for (;;) {
            const RETCODE rc = dbresults(link.proc);
            if (rc == SUCCEED && dbnumcols(link.proc) > 0) return true;
            if (rc == SUCCEED) continue;
            if (rc == NO_MORE_RESULTS && link.serverError.empty()) {
                link.fail("语句没有返回结果"_gbk);
            } else {
                link.failWith("数据库语句执行失败"_gbk);
                if (!link.dead()) dbcancel(link.proc);
            }
            return false;
        }
    }

    std::shared_ptr<Link> link_;
};

// The client library's settings for one login, in a file of our own named by FREETDSCONF while
// the login runs (the library takes the encryption level only from a file): the login, and the
// password in it, goes encrypted unless the settings accept a server without encryption. The
// library's own files are still read after ours for a section named after the host.
class PrivateConfig {
  public:
    explicit PrivateConfig(bool requireEncryption) {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/acp-tds-XXXXXX";
        const int fd = ::mkstemp(path_.data());
        if (fd < 0) {
            path_.clear();
            return;
        }
        const std::string text = std::string("[global]\n\ttds version = 7.4\n\tencryption = ") +
                                 (requireEncryption ? "require" : "request") + "\n";
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        if (!written) {
            ::unlink(path_.c_str());
            path_.clear();
            return;
        }
        if (const char* old = std::getenv("FREETDSCONF")) old_ = old;
        ::setenv("FREETDSCONF", path_.c_str(), 1);
    }
    ~PrivateConfig() {
        if (path_.empty()) return;
        old_ ? ::setenv("FREETDSCONF", old_->c_str(), 1) : ::unsetenv("FREETDSCONF");
        ::unlink(path_.c_str());
    }
    PrivateConfig(const PrivateConfig&) = delete;
    PrivateConfig& operator=(const PrivateConfig&) = delete;
    bool ready() const { return !path_.empty(); }

  private:
    std::string path_;
    std::optional<std::string> old_;
};

}  // namespace

std::unique_ptr<Transaction> openTds(const TdsUrl& url, const TdsSettings& settings, std::string& error) {
    const std::string where = url.host + ":" + std::to_string(url.port);
    const std::string prefix = "无法连接数据库 "_gbk + url.database + " @ "_gbk + where;
    const char* password = std::getenv("ACP_DB_PASSWORD");
    if (!password || !*password) {
        error = prefix + "：没有设置环境变量 ACP_DB_PASSWORD（数据库密码只从这个变量读取）"_gbk;
        return nullptr;
    }
    if (std::string e = setUp(); !e.empty()) {
        error = prefix + "："_gbk + e;
        return nullptr;
    }
    LOGINREC* login = dblogin();
    if (!login) {
        error = prefix + "：内存不足"_gbk;
        return nullptr;
    }
    DBSETLUSER(login, url.user.c_str());
    DBSETLPWD(login, password);
    DBSETLAPP(login, "acp");
    // The client character set is GB18030, the library's name for the Chinese code page of the
    // server's columns: GBK bytes are valid GB18030 with the same meaning, so text passes both ways
    // unchanged, and the open upper ends (0xFE 0xA0 ...), which a strict GBK decoder rejects, too.
    DBSETLCHARSET(login, "GB18030");
    DBSETLDBNAME(login, url.database.c_str());
    // Protocol 7.4 only: the older protocols send the password as plain text, and an automatic
    // fall-back would do so to any listener that does not answer the first attempt.
    dbsetlversion(login, DBVERSION_74);
    dbsetlogintime(settings.loginTimeout);
    dbsettime(settings.queryTimeout);

    auto link = std::make_shared<Link>();
    DBPROCESS* proc = nullptr;
    {
        PrivateConfig config(settings.requireEncryption);
        if (!config.ready()) {
            dbloginfree(login);
            error = prefix + "：无法写入连接配置的临时文件"_gbk;
            return nullptr;
        }
        tLogin = link.get();
        proc = dbopen(login, where.c_str());
        tLogin = nullptr;
    }
    dbloginfree(login);
    if (!proc) {
        error = prefix + "："_gbk + link->reason("登录失败"_gbk);
        // A server that offers no encryption ends the login right after the first exchange.
        if (settings.requireEncryption && link->serverError.empty() && link->firstError == SYBEFCON)
            error += "；服务器可能不支持加密连接，确需不加密时请设置环境变量 ACP_DB_ENCRYPT=request"_gbk;
        return nullptr;
    }
    link->proc = proc;
    dbsetuserdata(proc, reinterpret_cast<BYTE*>(link.get()));
    error.clear();
    return std::make_unique<TdsTransaction>(std::move(link));
}

}  // namespace acp
