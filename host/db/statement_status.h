#pragma once
// The status of a connection's last statement, kept the same way by both backends.
#include <string>
#include <utility>

#include "host/runtime/transaction.h"

namespace acp::db {

struct StatementStatus {
    DbStatus status;

    // 0, or 100 when a statement found no row.
    void ok(long code = 0) {
        status.code = code;
        status.text = {};
    }
    void fail(GbkText text) {
        status.code = -1;
        status.text = std::move(text);
    }
};

}  // namespace acp::db
