#pragma once
// What a user reads when the database failed a statement: a sentence of the program's own saying
// what failed and what the user can do, then the database's text for the administrator.
#include "host/runtime/encoded_text.h"
#include "host/runtime/transaction.h"

namespace acp {

// The form of every failure a user reads: `sentence`, then on a line of its own `source` ("数据库信息：")
// and `detail`, the other party's own text, when there is one.
GbkText explained(const GbkText& sentence, const GbkText& source, const GbkText& detail);

GbkText databaseMessage(const GbkText& whatFailed, const DbStatus& status);
GbkText databaseMessage(const GbkText& whatFailed, const GbkText& databaseText);

// The message of a data view's failed retrieval: the list is empty, query again.
GbkText retrievalFailedMessage(const DbStatus& status);

}  // namespace acp
