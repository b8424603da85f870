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
    // Further result sets may follow the one just read, and an error raised late shows only once
    // the results are used up, so the loop runs to NO_MORE_RESULTS and then looks at serverError.
    // Unread rows are cancelled set by set, since db-lib needs one set done before the next.
    for (;;) {
        const RETCODE rc = dbresults(link.proc);
        if (rc == NO_MORE_RESULTS) return link.serverError.empty();
        if (rc != SUCCEED) return false;
        if (dbnumcols(link.proc) > 0 && dbcanquery(link.proc) != SUCCEED) return false;
    }
}

std::string columnName(DBPROCESS* proc, int column) {
    const char* name = dbcolname(proc, column);
    return name ? gbkFromServer(name) : std::to_string(column);
}

// A cell longer than the bound: the error of the retrieval. `row` counts from 1.
GbkText tooLongText(DBPROCESS* proc, long row, int column) {
    return GbkText("检索结果第 "_gbk + std::to_string(row) + " 行的列 "_gbk + columnName(proc, column) +
                   " 的值超过 "_gbk + std::to_string(kMostCellBytes) + " 字节"_gbk);
}

// The current row's `column` (from 1), of db-lib's `type`, as `want`; nullopt and `error` for a cell
// longer than the bound or one that holds no value of the type. `row` counts from 1, for the error.
std::optional<Value> checkedCell(DBPROCESS* proc, long row, int column, int type, ValueType want,
                                 GbkText& error) {
    const DBINT len = dbdatlen(proc, column);
    if (len > kMostCellBytes) {
        error = tooLongText(proc, row, column);
        return std::nullopt;
    }
    auto v = readCell(proc, type, dbdata(proc, column), len, want);
    if (!v) error = db::unreadableCellText(row, columnName(proc, column), {}, want, heldCell(proc, column));
    return v;
}

}  // namespace

// The rows of the statement in progress; they are kept here when another statement starts first.
// A text column's cells that need no change are lent from the library's row while it is current.
class TdsCursor final : public Cursor {
  public:
    TdsCursor(std::shared_ptr<Link> link, std::vector<ValueType> types)
        : link_(std::move(link)), types_(std::move(types)) {
        link_->active = this;
        for (std::size_t i = 0; i < types_.size(); ++i) {
            const int type = dbcoltype(link_->proc, static_cast<int>(i) + 1);
            columnTypes_.push_back(type);
            lendable_.push_back(types_[i] == ValueType::Text && isCharType(type));
        }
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
            lent_.assign(row_.size(), {});
            ++rows_;
            return true;
        }
        if (link_->active == this) {
            if (fetch(row_, &lent_)) {
                ++rows_;
                return true;
            }
        }
        row_.clear();
        lent_.clear();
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
        const LentText& lent = lent_[static_cast<std::size_t>(column)];
        if (lent.state == LentText::Text) return Value(std::string(lent.bytes));
        if (lent.state == LentText::Null) return {};
        return row_[static_cast<std::size_t>(column)];
    }
    const Value* peek(int column) const override {
        if (column < 0 || column >= static_cast<int>(row_.size()) ||
            lent_[static_cast<std::size_t>(column)].state != LentText::NotLent)
            return nullptr;
        return &row_[static_cast<std::size_t>(column)];
    }
    LentText lendText(int column) const override {
        if (column < 0 || column >= static_cast<int>(row_.size()) ||
            types_[static_cast<std::size_t>(column)] != ValueType::Text)
            return {};
        if (const LentText& lent = lent_[static_cast<std::size_t>(column)]; lent.state != LentText::NotLent)
            return lent;
        const Value& v = row_[static_cast<std::size_t>(column)];
        if (v.isText()) return {LentText::Text, v.text()};
        if (v.isNull()) return {LentText::Null, {}};
        return {};
    }

    // Another statement is about to start: the current row keeps its own copy of what it lent, and
    // the rest of the rows are kept here.
    void drain() {
        for (std::size_t i = 0; i < lent_.size(); ++i) {
            if (lent_[i].state == LentText::Text) row_[i] = Value(std::string(lent_[i].bytes));
            if (lent_[i].state == LentText::Null) row_[i] = Value();
            lent_[i] = {};
        }
        std::vector<Value> row;
        while (link_->active == this && fetch(row, nullptr)) buffered_.push_back(std::move(row));
    }

  private:
    // One row from the connection; false at the end (the outcome kept in end_). With `lent`, the
    // texts that need no change are lent from the library's row, else every cell is copied.
    bool fetch(std::vector<Value>& row, std::vector<LentText>* lent) {
        Link& link = *link_;
        const ServerWait wait(link);
        const RETCODE rc = dbnextrow(link.proc);
        if (rc == REG_ROW) {
            ++fetched_;
            row.resize(types_.size());
            if (lent) lent->resize(types_.size());  // only the lendable columns' ever lend
            for (std::size_t i = 0; i < types_.size(); ++i) {
                const int column = static_cast<int>(i) + 1;
                GbkText error;
                if (lendable_[i]) {
                    if (take(column, row[i], lent ? &(*lent)[i] : nullptr, error)) continue;
                    if (lent) (*lent)[i] = {};
                }
                if (error.empty()) {
                    auto v = checkedCell(link.proc, fetched_, column, columnTypes_[i], types_[i], error);
                    if (v) {
                        row[i] = std::move(*v);
                        continue;
                    }
                }
                // The rows before it stay delivered; the retrieval as a whole fails.
                end_ = {-1, std::move(error)};
                link.active = nullptr;
                dbcancel(link.proc);
                return false;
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

    // A text cell that needs no change: lent, or copied into `v` without `lent`; false when it
    // needs the conversion (or is too long: `error` says so).
    bool take(int column, Value& v, LentText* lent, GbkText& error) {
        const BYTE* data = dbdata(link_->proc, column);
        const DBINT len = dbdatlen(link_->proc, column);
        if (len > kMostCellBytes) {
            error = tooLongText(link_->proc, fetched_, column);
            return false;
        }
        if (!data || len < 0) {
            v = Value();
            if (lent) *lent = {LentText::Null, {}};
            return true;
        }
        const std::string_view bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(len));
        if (!isGbkAsIs(bytes)) return false;
        if (lent) {
            *lent = {LentText::Text, bytes};
        } else {
            v = Value(std::string(bytes));
        }
        return true;
    }

    std::shared_ptr<Link> link_;
    std::vector<ValueType> types_;
    std::vector<int> columnTypes_;  // db-lib's
    std::vector<char> lendable_;
    std::vector<Value> row_;
    std::vector<LentText> lent_;  // per column of row_: what stands in place of its value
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
            auto v = checkedCell(link.proc, 1, 1, dbcoltype(link.proc, 1), type, error);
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
        // Cells are read by position with the types given, so a different count is refused before
        // a row is read.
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
        // db-lib holds one pending result per connection, so a cursor in progress first takes its
        // rows into memory. The dead check comes after, as the connection may be lost while
        // draining.
        if (link.active) link.active->drain();
        link.begin();
        if (link.dead()) {
            link.fail("与数据库服务器的连接已断开，请重新连接后再试"_gbk_text);
            return false;
        }
        // Sized once for all parameters: dbrpcparam keeps pointers into these buffers until
        // dbrpcsend reads them, so they must neither move nor go away before that.
        std::vector<Encoded> encoded(call.params.size());
        if (dbrpcinit(link.proc, call.procedure.c_str(), 0) != SUCCEED) {
            link.failWith(GbkText("无法调用 "_gbk + call.procedure));
            return false;
        }
        for (std::size_t i = 0; i < call.params.size(); ++i) {
            const RpcParam& p = call.params[i];
            Encoded& e = encoded[i];
            if (!encode(link.proc, p, e)) {
                // Drops the half-built call, or its parameters would stay with the connection.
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
        // dbsqlok waits for the server's first answer and has to come between dbrpcsend and
        // dbresults.
        if (dbrpcsend(link.proc) != SUCCEED || dbsqlok(link.proc) != SUCCEED) {
            link.failWith("数据库语句执行失败"_gbk_text);
            if (!link.dead()) dbcancel(link.proc);
            return false;
        }
        for (;;) {
            const RETCODE rc = dbresults(link.proc);
            // Sets without columns, such as that of an INSERT inside a procedure, are skipped; the
            // rows of the first one with columns stay unread for the caller.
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

    // Shared with each cursor made by open(), which may thus outlive the transaction.
    std::shared_ptr<Link> link_;
};

}  // namespace

std::unique_ptr<Transaction> makeTransaction(std::shared_ptr<Link> link) {
    return std::make_unique<TdsTransaction>(std::move(link));
}

}  // namespace acp::tds
