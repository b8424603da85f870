#pragma once
// What a cursor of the embedded backend tells beyond its values: how the current row's cells are
// stored. The plans that sum in memory read a cell only where it is stored as the SQL would take it.
#include <span>

#include "host/runtime/transaction.h"

namespace acp::db {

class StoredCells {
  public:
    // Whether the current row's first types.size() cells are stored as those types: a Text cell as
    // text, a Long cell as an integer (no other type is asked).
    virtual bool storedAs(std::span<const ValueType> types) const = 0;

  protected:
    ~StoredCells() = default;
};

// The cursor's stored cells; nullptr for a cursor of another backend.
inline const StoredCells* storedCells(const Cursor& c) {
    return dynamic_cast<const StoredCells*>(&c);
}

}  // namespace acp::db
