#pragma once
// The writer behind SqliteWriter, with the option the demo generator needs: indexes created at the
// end of a bulk load instead of up front.
#include <memory>
#include <string>

#include "host/db/sqlite.h"

namespace acp::db {

class BulkWriter : public SqliteWriter {
  public:
    // `withIndexes` false leaves the indexes to finish(); bulk settings (no journal, no sync) are on.
    static std::unique_ptr<BulkWriter> open(const std::string& path, bool withIndexes, bool bulk,
                                            GbkText& error);
    // Creates the indexes when they were deferred.
    virtual bool finish() = 0;
};

}  // namespace acp::db
