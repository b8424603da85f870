// The server backend's statements: every statement is a remote procedure call (a procedure of the
// module, or sp_executesql for SELECTs and look-ups) with typed parameters, read row by row.
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/db/cells.h"
#include "host/db/tds_link.h"
#include "host/db/tds_statement.h"
#include "host/db/tds_text.h"
#include "host/db/tds_values.h"

namespace acp::tds {
namespace {

// Discards what is left of the statement's results; false when that fails.
bool finishResults(Link& link) {
    for (;;) {
        const RETCODE rc = dbresults(link.proc);
        if (rc == NO_MORE_RESULTS) return link.serverError.empty();
        if (rc != SUCCEED) return false;
        if (dbnumcols(link.proc) > 0 && dbcanquery(link.proc) != SUCCEED) return false;
    }
}

// The current row's `column` (from 1) as `want`; nullopt and `error` for a cell longer than the
// bound or one that holds no value of the type. `row` counts from 1, for the error.
std::optional<Value> cell(Link& link, long row, int column, ValueType want, GbkText& error) {
    const char* name = dbcolname(link.proc, column);
    const std::string where = name ? gbkFromServer(name) : std::to_string(column);
    if (dbdatlen(link.proc, column) > kMostCellBytes) {
        error = GbkText("检索结果第 "_gbk + std::to_string(row) + " 行的列 "_gbk + where + " 的值超过 "_gbk +
                        std::to_string(kMostCellBytes) + " 字节"_gbk);
        return std::nullopt;
    }
    auto v = readColumn(link.proc, column, want);
    if (!v) error = db::unreadableCellText(row, where, {}, want, heldCell(link.proc, column));
    return v;
}

}  // namespace

// The rows of the statement in progress; they are kept here when another statement starts first.
class TdsCursor final : public Cursor {
  public:
    TdsCursor(std::shared_ptr<Link> link, std::vector<ValueType> types)
        : link_(std::move(link)), types_(std::move(types)) {
        link_->active = this;
    }
    ~TdsCursor() override {
        if (link_->active == this) {
            link_->active = nullptr;
            if (!link_->dead()) {
                const ServerWait wait(*link_);
                dbcancel(link_->proc);
            }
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
        const ServerWait wait(link);
        const RETCODE rc = dbnextrow(link.proc);
        if (rc == REG_ROW) {
            ++fetched_;
            row.clear();
            row.reserve(types_.size());
            for (std::size_t i = 0; i < types_.size(); ++i) {
                const int column = static_cast<int>(i) + 1;
                GbkText error;
                auto v = cell(link, fetched_, column, types_[i], error);
                if (!v) {
                    // The rows before it stay delivered; the retrieval as a whole fails.
                    end_ = {-1, std::move(error)};
                    link.active = nullptr;
                    dbcancel(link.proc);
                    return false;
                }
                row.push_back(std::move(*v));
            }
            return true;
        }
        link.active = nullptr;
        if (rc == NO_MORE_ROWS && finishResults(link)) {
            end_ = {};
        } else {
            end_ = {-1, link.reason("读取查询结果失败"_gbk_text)};
            if (!link.dead()) dbcancel(link.proc);
        }
        return false;
    }

    std::shared_ptr<Link> link_;
    std::vector<ValueType> types_;
    std::vector<Value> row_;
    std::deque<std::vector<Value>> buffered_;
    DbStatus end_;
    long rows_ = 0;     // rows handed to the caller
    long fetched_ = 0;  // rows read from the connection
    bool ended_ = false;
};

namespace {

class TdsTransaction final : public Transaction {
  public:
    explicit TdsTransaction(std::shared_ptr<Link> link) : link_(std::move(link)) {}

    std::unique_ptr<Cursor> select(std::string_view sql, const Params& args,
                                   const std::vector<ValueType>& types) override {
        RpcCall call;
        if (GbkText err = tds::buildStatement(sql, args, call); !err.empty()) {
            link_->fail(std::move(err));
            return nullptr;
        }
        return open(call, types);
    }

    std::unique_ptr<Cursor> call(std::string_view procedure, const Params& params,
                                 const std::vector<ValueType>& types) override {
        RpcCall call;
        if (GbkText err = tds::buildProcedureCall(procedure, params, call); !err.empty()) {
            link_->fail(std::move(err));
            return nullptr;
        }
        return open(call, types);
    }

    std::optional<Value> lookup(std::string_view sql, const Params& args, ValueType type) override {
        RpcCall call;
        if (GbkText err = tds::buildStatement(sql, args, call); !err.empty()) {
            link_->fail(std::move(err));
            return std::nullopt;
        }
        if (!send(call)) return std::nullopt;
        Link& link = *link_;
        const ServerWait wait(link);
        const RETCODE rc = dbnextrow(link.proc);
        if (rc == REG_ROW) {
            GbkText error;
            auto v = cell(link, 1, 1, type, error);
            if (!v) {
                link.fail(std::move(error));
                dbcancel(link.proc);
                return std::nullopt;
            }
            if (dbcanquery(link.proc) == SUCCEED && finishResults(link)) {
                link.ok();
                return v;
            }
        } else if (rc == NO_MORE_ROWS && finishResults(link)) {
            link.ok(100);
            return std::nullopt;
        }
        link.failWith("读取查询结果失败"_gbk_text);
        if (!link.dead()) dbcancel(link.proc);
        return std::nullopt;
    }

    const DbStatus& status() const override { return link_->status; }

  private:
    std::unique_ptr<Cursor> open(const RpcCall& call, const std::vector<ValueType>& types) {
        if (!send(call)) return nullptr;
        const int count = dbnumcols(link_->proc);
        if (count != static_cast<int>(types.size())) {
            const ServerWait wait(*link_);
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
            link.fail("与数据库服务器的连接已断开，请重新连接后再试"_gbk_text);
            return false;
        }
        std::vector<Encoded> encoded(call.params.size());
        if (dbrpcinit(link.proc, call.procedure.c_str(), 0) != SUCCEED) {
            link.failWith(GbkText("无法调用 "_gbk + call.procedure));
            return false;
        }
        for (std::size_t i = 0; i < call.params.size(); ++i) {
            const RpcParam& p = call.params[i];
            Encoded& e = encoded[i];
            if (!encode(link.proc, p, e)) {
                dbrpcinit(link.proc, call.procedure.c_str(), DBRPCRESET);
                link.fail(
                    GbkText("参数 "_gbk + p.name + " 的值无法按 "_gbk + p.type.declaration() + " 传送"_gbk));
                return false;
            }
            BYTE* value = e.null ? nullptr : reinterpret_cast<BYTE*>(e.bytes.data());
            // A value of no bytes still needs an address: a null pointer stands for NULL.
            static BYTE empty = 0;
            if (!e.null && e.bytes.empty()) value = &empty;
            if (dbrpcparam(link.proc, p.name.c_str(), 0, e.type, e.maxlen, e.datalen, value) != SUCCEED) {
                dbrpcinit(link.proc, call.procedure.c_str(), DBRPCRESET);
                link.failWith(GbkText("参数 "_gbk + p.name + " 无法传送"_gbk));
                return false;
            }
        }
        const ServerWait wait(link);
        if (dbrpcsend(link.proc) != SUCCEED || dbsqlok(link.proc) != SUCCEED) {
            link.failWith("数据库语句执行失败"_gbk_text);
            if (!link.dead()) dbcancel(link.proc);
            return false;
        }
        for (;;) {
            const RETCODE rc = dbresults(link.proc);
            if (rc == SUCCEED && dbnumcols(link.proc) > 0) return true;
            if (rc == SUCCEED) continue;
            if (rc == NO_MORE_RESULTS && link.serverError.empty()) {
                link.fail("语句没有返回结果"_gbk_text);
            } else {
                link.failWith("数据库语句执行失败"_gbk_text);
                if (!link.dead()) dbcancel(link.proc);
            }
            return false;
        }
    }

    std::shared_ptr<Link> link_;
};

}  // namespace

std::unique_ptr<Transaction> makeTransaction(std::shared_ptr<Link> link) {
    return std::make_unique<TdsTransaction>(std::move(link));
}

}  // namespace acp::tds
