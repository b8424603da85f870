#pragma once
// A Transaction decorator that injects faults: a hook before each statement (to lock or damage the
// database file meanwhile) and a cursor that fails after so many rows of chosen procedures.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/runtime/text.h"
#include "host/runtime/transaction.h"

namespace acp::reliability {

class FaultyTransaction : public Transaction {
  public:
    explicit FaultyTransaction(Transaction& real) : real_(real) {}

    // Called before every statement with the procedure name or the SQL text.
    std::function<void(const std::string& statement)> before;
    // A retrieval of `failProcedure` fails after `failAfterRows` rows (-1 = never), `failTimes` times,
    // once `passTimes` retrievals of it went well.
    std::string failProcedure;
    long failAfterRows = -1;
    int failTimes = 1;
    int passTimes = 0;
    GbkText failText = "读取第 3 行时连接中断"_gbk_text;
    int statements = 0;

    std::unique_ptr<Cursor> select(std::string_view sql, const Params& args,
                                   const std::vector<ValueType>& types) override {
        enter(std::string(sql));
        return real_.select(sql, args, types);
    }
    std::unique_ptr<Cursor> call(std::string_view procedure, const Params& params,
                                 const std::vector<ValueType>& types) override {
        enter(std::string(procedure));
        auto cursor = real_.call(procedure, params, types);
        if (!cursor || procedure != failProcedure || failAfterRows < 0 || failTimes <= 0) return cursor;
        if (passTimes > 0) {
            --passTimes;
            return cursor;
        }
        --failTimes;
        return std::make_unique<FailingCursor>(*this, std::move(cursor));
    }
    std::optional<Value> lookup(std::string_view sql, const Params& args, ValueType type) override {
        enter(std::string(sql));
        return real_.lookup(sql, args, type);
    }
    const DbStatus& status() const override { return failed_ ? failure_ : real_.status(); }

  private:
    class FailingCursor : public Cursor {
      public:
        FailingCursor(FaultyTransaction& owner, std::unique_ptr<Cursor> inner)
            : owner_(owner), inner_(std::move(inner)) {}
        bool next() override {
            if (rows_ == owner_.failAfterRows) {
                owner_.failed_ = true;
                owner_.failure_ = {-1, owner_.failText};
                return false;
            }
            if (!inner_->next()) return false;
            ++rows_;
            return true;
        }
        int columnCount() const override { return inner_->columnCount(); }
        Value get(int column) const override { return inner_->get(column); }

      private:
        FaultyTransaction& owner_;
        std::unique_ptr<Cursor> inner_;
        long rows_ = 0;
    };

    void enter(const std::string& statement) {
        failed_ = false;
        ++statements;
        if (before) before(statement);
    }

    Transaction& real_;
    bool failed_ = false;
    DbStatus failure_;
};

}  // namespace acp::reliability
