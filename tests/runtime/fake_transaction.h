/*
 * Answers select() and call() from maps the test fills beforehand, keyed by the exact statement or
 * procedure name. Both go through run(), which records the call, then either fails with a null
 * cursor or hands out a RowCursor over the stored rows. The cursor reads those rows in place and
 * writes a break's status back to the transaction, so the transaction and the rows must outlive
 * it.
 */
#pragma once
// An in-process Transaction: each statement or procedure name answers with the rows set for it.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/runtime/transaction.h"

namespace acp::testing {

using Row = std::vector<Value>;

class FakeTransaction : public Transaction {
  public:
    std::map<std::string, std::vector<Row>> results;  // by SQL text or procedure name
    std::map<std::string, DbStatus> failures;         // statements that fail with this status
    // Statements whose rows break off after so many with this status, as a lost connection would.
    std::map<std::string, std::pair<long, DbStatus>> breaks;
    Params lastParams;
    std::string lastStatement;
    // Counts select() and call(), failed ones included; lookup() leaves it and the last statement
    // alone.
    int calls = 0;

    std::unique_ptr<Cursor> select(std::string_view sql, const Params& args,
                                   const std::vector<ValueType>& types) override {
        return run(sql, args, types);
    }
    std::unique_ptr<Cursor> call(std::string_view procedure, const Params& params,
                                 const std::vector<ValueType>& types) override {
        return run(procedure, params, types);
    }
    std::optional<Value> lookup(std::string_view, const Params&, ValueType) override { return std::nullopt; }
    const DbStatus& status() const override { return status_; }

  private:
    class RowCursor : public Cursor {
      public:
        RowCursor(FakeTransaction& owner, const std::vector<Row>& rows, int columns,
                  std::optional<std::pair<long, DbStatus>> breakOff)
            : owner_(owner), rows_(rows), columns_(columns), breakOff_(std::move(breakOff)) {}
        bool next() override {
            // at_ + 1 is the number of rows delivered so far. With a break after 2, rows 0 and 1
            // are delivered and the third call sets the status and returns false. at_ stays put,
            // so further calls fail the same way.
            if (breakOff_ && at_ + 1 == breakOff_->first) {
                owner_.status_ = breakOff_->second;
                return false;
            }
            return ++at_ < static_cast<long>(rows_.size());
        }
        int columnCount() const override { return columns_; }
        // Valid only after next() has returned true: before that at_ is -1, and no index is
        // checked.
        Value get(int column) const override {
            return rows_[static_cast<std::size_t>(at_)][static_cast<std::size_t>(column)];
        }

      private:
        FakeTransaction& owner_;
        const std::vector<Row>& rows_;
        int columns_;
        std::optional<std::pair<long, DbStatus>> breakOff_;
        long at_ = -1;
    };

    std::unique_ptr<Cursor> run(std::string_view name, const Params& args,
                                const std::vector<ValueType>& types) {
        ++calls;
        lastStatement = std::string(name);
        lastParams = args;
        if (auto f = failures.find(lastStatement); f != failures.end()) {
            status_ = f->second;
            return nullptr;
        }
        // Clears the status an earlier failure or break left behind.
        status_ = {};
        auto it = results.find(lastStatement);
        // Static because the cursor keeps a reference to it. A name without rows gives an empty
        // result, not a failure.
        static const std::vector<Row> none;
        std::optional<std::pair<long, DbStatus>> breakOff;
        if (auto b = breaks.find(lastStatement); b != breaks.end()) breakOff = b->second;
        return std::make_unique<RowCursor>(*this, it == results.end() ? none : it->second,
                                           static_cast<int>(types.size()), std::move(breakOff));
    }

    DbStatus status_;
};

}  // namespace acp::testing
