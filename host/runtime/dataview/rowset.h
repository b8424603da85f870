#pragma once
// The rows of a data-view control, column by column in chunks of rows: texts packed in one byte
// arena per chunk, numbers and dates in 8 bytes, nulls in bit sets. Rows keep their physical
// place; the primary and filter buffers are lists of physical indices in display order, so sorting
// and filtering move 4 bytes a row. Controls that share data share one RowSet.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/runtime/value.h"

namespace acp {

enum class ItemStatus;

class RowSet {
public:
    static constexpr std::uint32_t kChunkBits = 12;
    static constexpr std::uint32_t kChunk = 1u << kChunkBits;

    explicit RowSet(std::vector<ValueType> types);

    const std::vector<ValueType>& types() const { return types_; }
    int columnCount() const { return static_cast<int>(types_.size()); }
    std::uint32_t physicalCount() const { return count_; }

    // A new physical row of nulls; not yet in any buffer.
    std::uint32_t append();
    // Stores a value already of the column's type (or null).
    void set(std::uint32_t row, int column, const Value& v);
    // Appends to the row being filled (the last one): texts go straight to the chunk's arena.
    void fill(std::uint32_t row, int column, const Value& v);
    // Packs the last chunk's arena once retrieval has ended.
    void seal();

    Value get(std::uint32_t row, int column) const;
    bool isNull(std::uint32_t row, int column) const;
    std::string_view textAt(std::uint32_t row, int column) const;  // text columns
    std::int64_t fixedAt(std::uint32_t row, int column) const;      // other columns, raw
    int decimalScale(int column) const { return cols_[static_cast<std::size_t>(column)].scale; }
    // Orders two physical rows by one column; nulls first.
    int compare(int column, std::uint32_t a, std::uint32_t b) const;

    // Row status and selection per physical row; item status only for changed cells.
    std::vector<std::uint8_t> status;  // ItemStatus values
    std::vector<std::uint8_t> selected;
    std::unordered_set<std::uint64_t> modifiedItems;  // row << 16 | column
    std::vector<std::uint32_t> primary, filtered;

    // Bumped on every change of rows, values or order; caches compare against it.
    std::uint64_t version = 0;

    void clear();
    void swapContents(RowSet& other);
    std::size_t bytesUsed() const;

private:
    struct Chunk {
        std::unique_ptr<std::int64_t[]> fixed;
        std::unique_ptr<std::uint32_t[]> ends;  // text end offsets into arena
        std::string arena;
        std::unique_ptr<std::uint64_t[]> nulls;
    };
    struct Column {
        ValueType type;
        int scale = 0;  // decimals, the column's current scale
        std::vector<Chunk> chunks;
        std::unordered_map<std::uint32_t, std::string> overrides;  // texts changed after filling
    };
    Chunk& chunkOf(Column& c, std::uint32_t row);
    void raiseScale(Column& c, int scale);
    static std::int64_t pack(const DateTime& t);
    static DateTime unpack(std::int64_t v);

    std::vector<ValueType> types_;
    std::vector<Column> cols_;
    std::uint32_t count_ = 0;
};

}  // namespace acp
