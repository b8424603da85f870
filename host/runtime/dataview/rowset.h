#pragma once
// The rows of a data-view control, column by column in chunks of rows: texts packed in one byte
// arena per chunk, numbers and dates in 8 bytes, nulls in bit sets. Rows keep their physical
// place; the primary and filter buffers are lists of physical indices in display order, so sorting
// and filtering move 4 bytes a row. Controls that share data share one RowSet.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/runtime/transaction.h"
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
    // A new row holding the cursor's current values, converted to the column types where they differ.
    std::uint32_t appendFrom(const Cursor& cursor, int columns);
    // The 1-based positions in `order` where the column's value changes (the first row included).
    void breaks(int column, const std::vector<std::uint32_t>& order, std::vector<long>& out) const;
    // Whether two rows hold the same value in a column (nulls alike).
    bool same(int column, std::uint32_t a, std::uint32_t b) const;
    // Raw storage of one chunk of a non-text column, for tight loops over many rows.
    const std::int64_t* fixedChunk(int column, std::uint32_t chunk) const {
        return cols_[static_cast<std::size_t>(column)].chunks[chunk].fixed.get();
    }
    const std::uint64_t* nullChunk(int column, std::uint32_t chunk) const {
        return cols_[static_cast<std::size_t>(column)].chunks[chunk].nulls.get();
    }
    // Whether row a may stand before row b under the sort keys (column, ascending).
    bool inOrder(const std::vector<std::pair<int, bool>>& keys, std::uint32_t a, std::uint32_t b) const;
    // Whether the physical rows [from, to) stand in order, each after the one before it.
    bool ordered(const std::vector<std::pair<int, bool>>& keys, std::uint32_t from, std::uint32_t to) const;
    // Packs the last chunk's arena once retrieval has ended.
    void seal();

    Value get(std::uint32_t row, int column) const;
    bool isNull(std::uint32_t row, int column) const {
        assert(holds(row, column));
        const Chunk& ch = cols_[static_cast<std::size_t>(column)].chunks[row >> kChunkBits];
        const std::uint32_t i = row & (kChunk - 1);
        return (ch.nulls[i >> 6] >> (i & 63)) & 1;
    }
    std::string_view textAt(std::uint32_t row, int column) const {  // text columns
        assert(holds(row, column) && types_[static_cast<std::size_t>(column)] == ValueType::Text);
        const Column& c = cols_[static_cast<std::size_t>(column)];
        if (!c.overrides.empty()) {
            auto it = c.overrides.find(row);
            if (it != c.overrides.end()) return it->second;
        }
        const Chunk& ch = c.chunks[row >> kChunkBits];
        const std::uint32_t i = row & (kChunk - 1);
        const std::uint32_t begin = i == 0 ? 0 : ch.ends[i - 1];
        return std::string_view(ch.arena.data() + begin, ch.ends[i] - begin);
    }
    std::int64_t fixedAt(std::uint32_t row, int column) const {  // other columns, raw
        assert(holds(row, column) && types_[static_cast<std::size_t>(column)] != ValueType::Text);
        return cols_[static_cast<std::size_t>(column)].chunks[row >> kChunkBits].fixed[row & (kChunk - 1)];
    }
    // Whether a physical row and a column exist: what every positional read asserts.
    bool holds(std::uint32_t row, int column) const {
        return row < count_ && column >= 0 && column < columnCount();
    }
    // Every physical row stands once in the primary or the filter buffer.
    bool buffersHold() const;
    int decimalScale(int column) const { return cols_[static_cast<std::size_t>(column)].scale; }
    // A decimal column's lowest and highest mantissa over the primary buffer, at its scale (an
    // overflow is the lowest); false when no row there holds a value. Kept up as rows are stored,
    // so it costs one pass only after a change that may narrow it or while a filter hides rows.
    bool decimalRange(int column, std::int64_t& lo, std::int64_t& hi);
    // Orders two physical rows by one column; nulls first.
    int compare(int column, std::uint32_t a, std::uint32_t b) const {
        const bool na = isNull(a, column), nb = isNull(b, column);
        if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
        const ValueType t = types_[static_cast<std::size_t>(column)];
        if (t == ValueType::Text) {
            const int r = textAt(a, column).compare(textAt(b, column));
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        const std::int64_t x = fixedAt(a, column), y = fixedAt(b, column);
        if (t == ValueType::Number) return compareDoubles(x, y);
        return x < y ? -1 : (y < x ? 1 : 0);
    }

    // Row status and selection per physical row; item status only for changed cells.
    std::vector<std::uint8_t> status;                 // ItemStatus values
    std::vector<std::uint8_t> selected;               // sized on the first selection only
    std::unordered_set<std::uint64_t> modifiedItems;  // row << 16 | column
    std::vector<std::uint32_t> primary, filtered;
    // The data's own order, which the running sums and group figures follow whatever order the rows
    // are shown in: the arrival order, sorted by the retrieving view's own keys.
    std::vector<std::pair<int, bool>> dataKeys;

    // Bumped on every change of rows, values or order; caches compare against it.
    std::uint64_t version = 0;

    // What the rows are short of: a retrieval cancelled before its end read only these; a filter hides
    // the rows it does not hold for; a retrieval still reading shows those read so far.
    bool partial = false;
    bool filterOn = false;
    bool reading = false;

    void swapContents(RowSet& other);

  private:
    // The bytes of a chunk's texts, end to end; grows like a vector, appends inline.
    class Arena {
      public:
        const char* data() const { return data_.get(); }
        std::uint32_t size() const { return size_; }
        std::uint32_t capacity() const { return cap_; }
        void reserve(std::uint32_t n) {
            if (n > cap_) resize(n);
        }
        void shrinkToFit() {
            if (cap_ > size_) resize(size_);
        }
        void append(std::string_view s) {
            const auto n = static_cast<std::uint32_t>(s.size());
            if (n == 0) return;  // nothing to copy, and an empty arena has no buffer yet
            if (size_ + n > cap_) resize(std::max({cap_ * 2, size_ + n, 256u}));
            std::memcpy(data_.get() + size_, s.data(), n);
            size_ += n;
        }

      private:
        void resize(std::uint32_t cap) {
            auto fresh = std::make_unique_for_overwrite<char[]>(cap ? cap : 1);
            if (size_) std::memcpy(fresh.get(), data_.get(), size_);
            data_ = std::move(fresh);
            cap_ = cap;
        }
        std::unique_ptr<char[]> data_;
        std::uint32_t size_ = 0, cap_ = 0;
    };
    struct Chunk {
        std::unique_ptr<std::int64_t[]> fixed;
        std::unique_ptr<std::uint32_t[]> ends;  // text end offsets into arena
        Arena arena;
        std::unique_ptr<std::uint64_t[]> nulls;
    };
    // The lowest and highest mantissa of a decimal column over every physical row.
    struct Range {
        std::int64_t lo = 0, hi = 0;
        bool any = false;
        bool exact = true;  // false once a change may have narrowed it
        void widen(std::int64_t m) {
            lo = any && lo < m ? lo : m;
            hi = any && hi > m ? hi : m;
            any = true;
        }
    };
    struct Column {
        ValueType type;
        int scale = 0;  // decimals, the column's current scale
        Range range;    // decimals
        std::vector<Chunk> chunks;
        std::unordered_map<std::uint32_t, std::string> overrides;  // texts changed after filling
    };
    Chunk& chunkOf(Column& c, std::uint32_t row);
    void newChunks();
    // A value into a new row's cell; storeFixed writes the non-text kinds, for set() too.
    void store(Column& c, Chunk& ch, std::uint32_t i, const Value& v);
    void storeFixed(Column& c, Chunk& ch, std::uint32_t i, const Value& v);
    void raiseScale(Column& c, int scale);
    static int compareDoubles(std::int64_t x, std::int64_t y);
    static std::int64_t pack(const DateTime& t);
    static DateTime unpack(std::int64_t v);

    std::vector<ValueType> types_;
    std::vector<Column> cols_;
    std::uint32_t count_ = 0;
};

}  // namespace acp
