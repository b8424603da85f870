#include "host/runtime/dataview/rowset.h"

#include <algorithm>
#include <cstring>

namespace acp {

namespace {
constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr std::uint32_t kNullWords = RowSet::kChunk / 64;
}  // namespace

RowSet::RowSet(std::vector<ValueType> types) : types_(std::move(types)) {
    cols_.resize(types_.size());
    for (std::size_t i = 0; i < types_.size(); ++i) cols_[i].type = types_[i];
}

RowSet::Chunk& RowSet::chunkOf(Column& c, std::uint32_t row) { return c.chunks[row >> kChunkBits]; }

std::uint32_t RowSet::append() {
    const std::uint32_t row = count_++;
    const std::uint32_t i = row & (kChunk - 1);
    for (auto& c : cols_) {
        if (i == 0) {
            if (!c.chunks.empty() && c.type == ValueType::Text) c.chunks.back().arena.shrink_to_fit();
            Chunk ch;
            ch.nulls = std::make_unique<std::uint64_t[]>(kNullWords);
            if (c.type == ValueType::Text)
                ch.ends = std::make_unique<std::uint32_t[]>(kChunk);
            else
                ch.fixed = std::make_unique<std::int64_t[]>(kChunk);
            c.chunks.push_back(std::move(ch));
        }
        Chunk& ch = c.chunks.back();
        ch.nulls[i >> 6] |= std::uint64_t{1} << (i & 63);
        if (c.type == ValueType::Text) ch.ends[i] = static_cast<std::uint32_t>(ch.arena.size());
    }
    status.push_back(0);
    selected.push_back(0);
    ++version;
    return row;
}

void RowSet::raiseScale(Column& c, int scale) {
    const std::int64_t f = kPow10[scale - c.scale];
    for (auto& ch : c.chunks)
        for (std::uint32_t i = 0; i < kChunk; ++i) ch.fixed[i] *= f;
    c.scale = scale;
}

std::int64_t RowSet::pack(const DateTime& t) {
    return (((((static_cast<std::int64_t>(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 + t.minute) * 60) +
           t.second;
}

DateTime RowSet::unpack(std::int64_t v) {
    DateTime t;
    t.second = static_cast<int>(v % 60);
    v /= 60;
    t.minute = static_cast<int>(v % 60);
    v /= 60;
    t.hour = static_cast<int>(v % 24);
    v /= 24;
    t.day = static_cast<int>(v % 32);
    v /= 32;
    t.month = static_cast<int>(v % 13);
    t.year = static_cast<int>(v / 13);
    return t;
}

void RowSet::fill(std::uint32_t row, int column, const Value& v) {
    Column& c = cols_[static_cast<std::size_t>(column)];
    if (c.type != ValueType::Text || v.isNull() || row + 1 != count_) return set(row, column, v);
    Chunk& ch = chunkOf(c, row);
    const std::uint32_t i = row & (kChunk - 1);
    ch.arena.append(v.text());
    ch.ends[i] = static_cast<std::uint32_t>(ch.arena.size());
    ch.nulls[i >> 6] &= ~(std::uint64_t{1} << (i & 63));
}

void RowSet::seal() {
    for (auto& c : cols_)
        if (c.type == ValueType::Text && !c.chunks.empty()) c.chunks.back().arena.shrink_to_fit();
}

void RowSet::set(std::uint32_t row, int column, const Value& v) {
    Column& c = cols_[static_cast<std::size_t>(column)];
    Chunk& ch = chunkOf(c, row);
    const std::uint32_t i = row & (kChunk - 1);
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    ++version;
    if (v.isNull()) {
        ch.nulls[i >> 6] |= bit;
        if (c.type == ValueType::Text) c.overrides.erase(row);
        return;
    }
    ch.nulls[i >> 6] &= ~bit;
    switch (c.type) {
        case ValueType::Text:
            c.overrides[row] = v.text();
            break;
        case ValueType::Decimal: {
            Decimal d = v.decimal();
            if (d.scale() > c.scale) raiseScale(c, d.scale());
            ch.fixed[i] = d.rescaled(c.scale).units();
            break;
        }
        case ValueType::Long:
            ch.fixed[i] = v.integer();
            break;
        case ValueType::Number: {
            double d = v.number();
            std::memcpy(&ch.fixed[i], &d, sizeof d);
            break;
        }
        case ValueType::DateTime:
            ch.fixed[i] = pack(v.dateTime());
            break;
    }
}

bool RowSet::isNull(std::uint32_t row, int column) const {
    const Chunk& ch = cols_[static_cast<std::size_t>(column)].chunks[row >> kChunkBits];
    const std::uint32_t i = row & (kChunk - 1);
    return (ch.nulls[i >> 6] >> (i & 63)) & 1;
}

std::string_view RowSet::textAt(std::uint32_t row, int column) const {
    const Column& c = cols_[static_cast<std::size_t>(column)];
    if (!c.overrides.empty()) {
        auto it = c.overrides.find(row);
        if (it != c.overrides.end()) return it->second;
    }
    const Chunk& ch = c.chunks[row >> kChunkBits];
    const std::uint32_t i = row & (kChunk - 1);
    const std::uint32_t begin = i == 0 ? 0 : ch.ends[i - 1];
    return std::string_view(ch.arena).substr(begin, ch.ends[i] - begin);
}

std::int64_t RowSet::fixedAt(std::uint32_t row, int column) const {
    return cols_[static_cast<std::size_t>(column)].chunks[row >> kChunkBits].fixed[row & (kChunk - 1)];
}

Value RowSet::get(std::uint32_t row, int column) const {
    if (row >= count_ || isNull(row, column)) return {};
    const Column& c = cols_[static_cast<std::size_t>(column)];
    switch (c.type) {
        case ValueType::Text: return std::string(textAt(row, column));
        case ValueType::Decimal: return Decimal(fixedAt(row, column), c.scale);
        case ValueType::Long: return fixedAt(row, column);
        case ValueType::Number: {
            double d;
            std::int64_t raw = fixedAt(row, column);
            std::memcpy(&d, &raw, sizeof d);
            return d;
        }
        case ValueType::DateTime: return unpack(fixedAt(row, column));
    }
    return {};
}

int RowSet::compare(int column, std::uint32_t a, std::uint32_t b) const {
    const bool na = isNull(a, column), nb = isNull(b, column);
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    const Column& c = cols_[static_cast<std::size_t>(column)];
    if (c.type == ValueType::Text) {
        int r = textAt(a, column).compare(textAt(b, column));
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    std::int64_t x = fixedAt(a, column), y = fixedAt(b, column);
    if (c.type == ValueType::Number) {
        double dx, dy;
        std::memcpy(&dx, &x, sizeof dx);
        std::memcpy(&dy, &y, sizeof dy);
        return dx < dy ? -1 : (dy < dx ? 1 : 0);
    }
    return x < y ? -1 : (y < x ? 1 : 0);
}

void RowSet::clear() {
    for (auto& c : cols_) {
        c.chunks.clear();
        c.overrides.clear();
        c.scale = 0;
    }
    count_ = 0;
    status.clear();
    selected.clear();
    modifiedItems.clear();
    primary.clear();
    filtered.clear();
    ++version;
}

void RowSet::swapContents(RowSet& other) {
    std::swap(types_, other.types_);
    std::swap(cols_, other.cols_);
    std::swap(count_, other.count_);
    std::swap(status, other.status);
    std::swap(selected, other.selected);
    std::swap(modifiedItems, other.modifiedItems);
    std::swap(primary, other.primary);
    std::swap(filtered, other.filtered);
    version = std::max(version, other.version) + 1;
    other.version = version;
}

std::size_t RowSet::bytesUsed() const {
    std::size_t n = status.capacity() + selected.capacity() + (primary.capacity() + filtered.capacity()) * 4;
    for (const auto& c : cols_)
        for (const auto& ch : c.chunks)
            n += kNullWords * 8 + (ch.fixed ? kChunk * 8 : 0) + (ch.ends ? kChunk * 4 : 0) + ch.arena.capacity();
    return n;
}

}  // namespace acp
