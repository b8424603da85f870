#pragma once
// A document list of any length without a database: rows generated from their number (document
// number, date, supplier code and name, amount), shaped like the payable documents inquiry's list,
// with its row counter and total. For the desktop tests and the grid benchmark.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/runtime/dataview/builders.h"
#include "host/runtime/dataview/definition.h"
#include "host/runtime/text.h"
#include "host/runtime/transaction.h"

namespace acp {

// A document list shaped like the payable documents inquiry's, rows generated from their number.
class GeneratedRows : public Transaction {
  public:
    explicit GeneratedRows(long rows) : rows_(rows) {}
    // Rows given out a batch at a time, as a slow database gives them: once the rows given are read,
    // `starved` is asked how many more to give (0 ends the statement). Unset, every row at once.
    std::function<long(long rowsRead)> starved;
    long read() const { return read_; }  // rows the last statement has given

    std::unique_ptr<Cursor> select(std::string_view, const Params&, const std::vector<ValueType>&) override {
        read_ = given_ = 0;
        return std::make_unique<Rows>(*this);
    }
    std::unique_ptr<Cursor> call(std::string_view, const Params&, const std::vector<ValueType>&) override {
        return nullptr;
    }
    std::optional<Value> lookup(std::string_view, const Params&, ValueType) override { return std::nullopt; }
    const DbStatus& status() const override { return status_; }

  private:
    class Rows : public Cursor {
      public:
        explicit Rows(GeneratedRows& owner) : owner_(owner), name_(gbk("上海华信电子有限公司")) {}
        bool next() override {
            GeneratedRows& o = owner_;
            if (o.starved && o.read_ == o.given_ && o.read_ < o.rows_) o.given_ += o.starved(o.read_);
            if (i_ + 1 >= o.rows_ || (o.starved && o.read_ >= o.given_)) return false;
            ++i_;
            o.read_ = i_ + 1;
            std::snprintf(number_, sizeof number_, "YF%011ld", i_);
            std::snprintf(code_, sizeof code_, "%06ld", i_ / 40);
            return true;
        }
        int columnCount() const override { return 5; }
        Value get(int c) const override {
            switch (c) {
                case 0:
                    return Value(number_);
                case 1:
                    return Value(
                        DateTime{2026, 1 + static_cast<int>(i_ % 12), 1 + static_cast<int>(i_ % 28)});
                case 2:
                    return Value(code_);
                case 3:
                    return Value(name_);
                default:
                    return Value(Decimal((i_ * 7919) % 100000000, 2));
            }
        }

      private:
        GeneratedRows& owner_;
        long i_ = -1;
        char number_[24] = {}, code_[24] = {};
        std::string name_;
    };
    long rows_, read_ = 0, given_ = 0;
    DbStatus status_;
};

inline ViewDef generatedListView() {
    ViewDef d;
    d.name = "d_generated_list";
    d.retrievalKind = RetrievalKind::Select;
    d.retrieval = "select cdjh, ddjrq, cdwdm, cdwmc, nje from generated";
    d.columns = {{"cdjh", ValueType::Text, 13},
                 {"ddjrq", ValueType::DateTime, 0},
                 {"cdwdm", ValueType::Text, 6},
                 {"cdwmc", ValueType::Text, 40},
                 {"nje", ValueType::Decimal, 0}};
    using viewdef::item;
    d.detail = {item("单据号", "cdjh"), item("单据日期", "ddjrq", Align::Left, "yyyy/mm/dd"),
                item("单位代码", "cdwdm"), item("供应商名称", "cdwmc"),
                item("金额", "nje", Align::Right, "###,###,###,##0.00")};
    d.footer = {viewdef::compute("counter", "'记录数' + currentrow() + '/' + rowcount()")};
    d.summary = {viewdef::compute("total", "sum(nje for all)", "nje", Align::Right, "###,###,###,##0.00")};
    return d;
}

}  // namespace acp
