#pragma once
// What a cursor of the embedded backend tells beyond its values: how the current row's cells are
// stored, and the cells themselves as stored. The plans that sum in memory read a cell only where
// it is stored as the SQL would take it, and read it without making a value of it.
#include <cstdint>
#include <span>
#include <string_view>

#include "host/runtime/transaction.h"

namespace acp::db {

struct StoredCell {
    std::string_view text;  // a Text cell's bytes, valid until the cursor moves
    std::int64_t integer = 0;
};

class StoredCells {
  public:
    // The current row's first types.size() cells into `cells` where each is stored as its type (a
    // Text cell as text, a Long cell as an integer; no other type is asked); false where one is not.
    virtual bool read(std::span<const ValueType> types, std::span<StoredCell> cells) const = 0;

  protected:
    ~StoredCells() = default;
};

// The cursor's stored cells; nullptr for a cursor of another backend.
inline const StoredCells* storedCells(const Cursor& c) {
    return dynamic_cast<const StoredCells*>(&c);
}

}  // namespace acp::db
