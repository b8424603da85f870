#pragma once
// What a user reads when the database failed a statement: a sentence of the program's own saying
// what failed and what the user can do, then the database's text for the administrator.
#include <string>
#include <string_view>

#include "host/runtime/transaction.h"

namespace acp {

// `whatFailed` and the status's text are GBK, and so is the message.
std::string databaseMessage(std::string_view whatFailed, const DbStatus& status);

// The message of a data view's failed retrieval: the list is empty, query again.
std::string retrievalFailedMessage(const DbStatus& status);

}  // namespace acp
