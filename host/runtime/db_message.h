#pragma once
// What a user reads when the database failed a statement: a sentence of the program's own saying
// what failed and what the user can do, then the database's text for the administrator.
#include "host/runtime/encoded_text.h"
#include "host/runtime/transaction.h"

namespace acp {

GbkText databaseMessage(const GbkText& whatFailed, const DbStatus& status);

// The message of a data view's failed retrieval: the list is empty, query again.
GbkText retrievalFailedMessage(const DbStatus& status);

}  // namespace acp
