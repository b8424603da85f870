/*
 * Stores rows column by column in chunks of 4096 and answers what sorting, grouping and display
 * ask of them. append() and appendFrom() add a physical row at the end; a cell is then found by
 * row >> 12 for its chunk and row & 4095 inside it. A cell starts as null and its bit is cleared
 * when a value is stored, so a slot in fixed has meaning only where the bit is clear. Texts of new
 * rows go into the chunk's arena and later changes into the column's overrides, so code that
 * compares arena bytes directly first checks that the column has no overrides. Neither append puts
 * the row into primary or filtered; that is left to the caller, and buffersHold() fails until it
 * is done.
 */
#include "host/runtime/dataview/rowset.h"

#include <algorithm>
#include <cstring>

namespace acp {

namespace {
constexpr std::uint32_t kNullWords = RowSet::kChunk / 64;

// A decimal cell holds its mantissa at the column's scale; the lowest mantissa, which no number
// has, holds an overflow (Decimal reads it back as one).
std::int64_t decimalMantissa(Decimal d) {
    return d.isOverflow() ? INT64_MIN : d.units();
}
Decimal decimalCell(std::int64_t mantissa, int scale) {
    return Decimal(mantissa, scale);
}
}  // namespace

// The body reads types_ because the parameter has been moved from by then. No chunk exists until
// the first row is added.
RowSet::RowSet(std::vector<ValueType> types) : types_(std::move(types)) {
    cols_.resize(types_.size());
    for (std::size_t i = 0; i < types_.size(); ++i) cols_[i].type = types_[i];
}

RowSet::Chunk& RowSet::chunkOf(Column& c, std::uint32_t row) {
    return c.chunks[row >> kChunkBits];
}

// Adds one chunk to every column at once, when the next row is the first of a chunk. All columns
// thus have the same number of chunks, and chunks.back() is the one that holds the row being
// added.
void RowSet::newChunks() {
    for (auto& c : cols_) {
        std::uint32_t expect = 0;
        if (!c.chunks.empty() && c.type == ValueType::Text) {
            Arena& last = c.chunks.back().arena;
            // A full chunk's arena takes no more bytes, since set() keeps changed texts elsewhere,
            // so slack above a quarter is given back: 1000 bytes in a capacity of 1300 are cut to
            // 1000, while a capacity of 1200 is left alone and saves the copy.
            if (last.capacity() > last.size() + last.size() / 4) last.shrinkToFit();
            // The next chunk's texts are likely as long as the last one's.
            expect = last.size() + last.size() / 16;
        }
        Chunk ch;
        // For a last chunk of 1000 bytes this reserves 1062, which spares the repeated doubling
        // and copying while the chunk fills. For the first chunk, or after one without any text,
        // the arena starts with no buffer.
        if (expect) ch.arena.reserve(expect);
        ch.nulls = std::make_unique<std::uint64_t[]>(kNullWords);
        std::memset(ch.nulls.get(), 0xFF, kNullWords * sizeof(std::uint64_t));  // null until filled
        if (c.type == ValueType::Text)
            ch.ends = std::make_unique_for_overwrite<std::uint32_t[]>(kChunk);  // set as rows come
        else
            ch.fixed = std::make_unique_for_overwrite<std::int64_t[]>(kChunk);  // read only where not null
        c.chunks.push_back(std::move(ch));
    }
}

std::uint32_t RowSet::append() {
    const std::uint32_t row = count_++;
    const std::uint32_t i = row & (kChunk - 1);
    // Row 4096 has i == 0 and opens the second chunk. This must come before the loop below, which
    // writes to the last chunk of each text column.
    if (i == 0) newChunks();
    for (auto& c : cols_)
        if (c.type == ValueType::Text) {
            Chunk& ch = c.chunks.back();
            // The row's text is empty, but its end must still be set: the next row's text begins
            // where this one ends.
            ch.ends[i] = ch.arena.size();
        }
    status.push_back(0);
    ++version;
    return row;
}

// Rewrites every stored mantissa of the column for a larger scale. Going from scale 2 to 3, a cell
// of 150 (1.50) becomes 1500. The cost grows with the number of rows, but it is paid only when a
// value with more decimal places than any before it arrives.
void RowSet::raiseScale(Column& c, int scale) {
    // A value the added places make too large becomes an overflow, never a saturated figure. Only
    // cells of existing rows hold values: the rest of the last chunk is not initialised.
    std::uint32_t left = count_;
    for (auto& ch : c.chunks) {
        // With 5000 rows the first chunk has 4096 cells to convert and the second 904.
        const std::uint32_t n = std::min(left, kChunk);
        for (std::uint32_t i = 0; i < n; ++i) {
            if ((ch.nulls[i >> 6] >> (i & 63)) & 1) continue;  // null cells hold no value
            const Decimal raised = decimalCell(ch.fixed[i], c.scale).rescaledHalfAwayOrOverflow(scale);
            ch.fixed[i] = decimalMantissa(raised);
        }
        left -= n;
    }
    // The range follows, unless its highest value became an overflow, which no longer is the highest.
    if (c.range.any) {
        // The lowest value needs no flag: if it overflows it becomes INT64_MIN, which is still the
        // lowest mantissa there can be.
        c.range.lo = decimalMantissa(decimalCell(c.range.lo, c.scale).rescaledHalfAwayOrOverflow(scale));
        const std::int64_t hi =
            decimalMantissa(decimalCell(c.range.hi, c.scale).rescaledHalfAwayOrOverflow(scale));
        // A highest value of 10^18 at scale 0 would need 10^20 at scale 2, which does not fit in
        // 64 bits. Some smaller value may now be the highest, and decimalRange() finds it by a new
        // pass.
        if (hi == INT64_MIN && c.range.hi != INT64_MIN) c.range.exact = false;
        c.range.hi = hi;
    }
    // Set last, because the loop and the range above still read the old mantissas at the old
    // scale.
    c.scale = scale;
}

// Packs the fields as digits of mixed size, the year first, so that comparing two packed values as
// integers compares the dates. Month and day count from 1, hence 13 and 32 rather than 12 and 31.
// 2024-03-15 10:30:45 gives 2024 * 13 + 3 = 26315, then 842095 with the day, 20210290 with the
// hour, 1212617430 with the minute and 72757045845 with the second.
std::int64_t RowSet::pack(const DateTime& t) {
    return (((((static_cast<std::int64_t>(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 +
             t.minute) *
            60) +
           t.second;
}

// Takes the digits off in the reverse order of pack(), so the divisors here must match its
// factors: 72757045845 % 60 is second 45, and the quotient 1212617430 % 60 is minute 30.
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

namespace {

bool ofType(const Value& v, ValueType t) {
    switch (t) {
        case ValueType::Text:
            return v.isText();
        case ValueType::Decimal:
            return v.isDecimal();
        case ValueType::Long:
            return v.isLong();
        case ValueType::Number:
            return v.isDouble();
        case ValueType::DateTime:
            return v.isDateTime();
    }
    return false;
}

// Byte order of two short texts; codes and flags are a few bytes, where a library call costs more
// than the comparison.
inline int compareBytes(const char* a, std::uint32_t na, const char* b, std::uint32_t nb) {
    // An empty text may have no bytes at all, which memcmp must not be handed even for length 0.
    const std::uint32_t common = na < nb ? na : nb;
    const int r = common == 0 ? 0 : std::memcmp(a, b, common);  // memcmp compares as unsigned char
    if (r != 0) return r < 0 ? -1 : 1;
    // When one text begins the other, the shorter stands first: "AB" before "ABC". This is the
    // same order that string_view::compare gives in compare(), so both ways of comparing texts
    // agree.
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

}  // namespace

// Writes a non-null value of the column's type into the row being filled.
void RowSet::store(Column& c, Chunk& ch, std::uint32_t i, const Value& v) {
    if (c.type == ValueType::Text) {
        ch.arena.append(v.text());
        ch.ends[i] = ch.arena.size();
    } else {
        storeFixed(c, ch, i, v);
    }
    // The bit is cleared only after the value is written. storeFixed() may call raiseScale(),
    // which must still see this cell as null and skip it, since its slot has not been filled yet.
    ch.nulls[i >> 6] &= ~(std::uint64_t{1} << (i & 63));
}

void RowSet::storeFixed(Column& c, Chunk& ch, std::uint32_t i, const Value& v) {
    switch (c.type) {
        case ValueType::Text:
            break;  // texts live in the arena or the overrides
        case ValueType::Decimal: {
            const Decimal d = v.decimal();
            // The column takes the largest scale seen and is never lowered. In a column of scale
            // 2, a value 1.234 raises the scale to 3 and is stored as 1234; a value 1.5 that comes
            // afterwards is stored as 1500.
            if (d.scale() > c.scale) raiseScale(c, d.scale());
            ch.fixed[i] = decimalMantissa(d.rescaledHalfAwayOrOverflow(c.scale));
            c.range.widen(ch.fixed[i]);
            break;
        }
        case ValueType::Long:
            ch.fixed[i] = v.integer();
            break;
        case ValueType::Number: {
            const double d = v.number();
            // The bits of the double are kept unchanged in the 8-byte slot; get() and
            // compareDoubles() copy them back out the same way.
            std::memcpy(&ch.fixed[i], &d, sizeof d);
            break;
        }
        case ValueType::DateTime:
            ch.fixed[i] = pack(v.dateTime());
            break;
    }
}

// One fused pass per row: the hot path of retrieval.
std::uint32_t RowSet::appendFrom(const Cursor& cursor, int columns) {
    const std::uint32_t row = count_;
    const std::uint32_t i = row & (kChunk - 1);
    if (i == 0) newChunks();
    ++count_;
    status.push_back(0);
    ++version;
    // A negative count is taken as 0, and a count above the number of columns is cut to it.
    const std::size_t n = static_cast<std::size_t>(std::max(0, std::min(columns, columnCount())));
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    for (std::size_t k = 0; k < n; ++k) {
        Column& c = cols_[k];
        Chunk& ch = c.chunks.back();
        if (c.type == ValueType::Text) {
            // Lent texts go straight into the arena, without a string made and dropped per cell.
            const LentText lent = cursor.lendText(static_cast<int>(k));
            // A lent state other than Text leaves the null bit set. NotLent falls through to the
            // general path below.
            if (lent.state != LentText::NotLent) {
                if (lent.state == LentText::Text) {
                    ch.arena.append(lent.bytes);
                    ch.nulls[i >> 6] &= ~bit;
                }
                // Set for a null as well, which gives it length 0; without it the next row would
                // have no valid start offset.
                ch.ends[i] = ch.arena.size();
                continue;
            }
        }
        // A value the cursor already holds is used in place; get() is called only when there is
        // none to look at.
        const Value* held = cursor.peek(static_cast<int>(k));
        const Value made = held ? Value() : cursor.get(static_cast<int>(k));
        const Value& v = held ? *held : made;
        switch (c.type) {
            case ValueType::Text:
                if (v.isText()) {
                    ch.arena.append(v.text());
                    ch.nulls[i >> 6] &= ~bit;
                    ch.ends[i] = ch.arena.size();
                    continue;
                }
                ch.ends[i] = ch.arena.size();  // empty: null, or converted below
                break;
            case ValueType::Decimal:
                // Only a decimal already at the column's scale can be stored as it is. An overflow
                // or another scale leaves the switch and goes through store(), which rescales the
                // value or the whole column.
                if (!v.isDecimal() || v.decimal().isOverflow() || v.decimal().scale() != c.scale) break;
                ch.fixed[i] = v.decimal().units();
                ch.nulls[i >> 6] &= ~bit;
                c.range.widen(ch.fixed[i]);
                // Here and in the other cases, continue moves on to the next column, while break
                // leads to the conversion below the switch.
                continue;
            case ValueType::Long:
                if (!v.isLong()) break;
                ch.fixed[i] = v.integer();
                ch.nulls[i >> 6] &= ~bit;
                continue;
            case ValueType::DateTime:
                if (!v.isDateTime()) break;
                ch.fixed[i] = pack(v.dateTime());
                ch.nulls[i >> 6] &= ~bit;
                continue;
            default:
                break;
        }
        if (v.isNull()) continue;
        // Other kinds and scales: converted, then stored the general way.
        if (ofType(v, c.type))
            store(c, ch, i, v);
        else if (Value w = v.as(c.type); !w.isNull())
            store(c, ch, i, w);
    }
    for (std::size_t k = n; k < cols_.size(); ++k)  // columns the cursor does not have stay null
        if (cols_[k].type == ValueType::Text)
            cols_[k].chunks.back().ends[i] = cols_[k].chunks.back().arena.size();
    return row;
}

void RowSet::seal() {
    for (auto& c : cols_)
        if (c.type == ValueType::Text && !c.chunks.empty()) {
            Arena& last = c.chunks.back().arena;
            if (last.capacity() > last.size() + last.size() / 4) last.shrinkToFit();
        }
}

bool RowSet::same(int column, std::uint32_t a, std::uint32_t b) const {
    const Column& c = cols_[static_cast<std::size_t>(column)];
    const Chunk& ca = c.chunks[a >> kChunkBits];
    const Chunk& cb = c.chunks[b >> kChunkBits];
    const std::uint32_t ia = a & (kChunk - 1), ib = b & (kChunk - 1);
    const bool na = (ca.nulls[ia >> 6] >> (ia & 63)) & 1, nb = (cb.nulls[ib >> 6] >> (ib & 63)) & 1;
    if (na || nb) return na == nb;
    if (c.type != ValueType::Text) {
        if (c.type == ValueType::Number) return compareDoubles(ca.fixed[ia], cb.fixed[ib]) == 0;
        return ca.fixed[ia] == cb.fixed[ib];
    }
    // With any override in the column, the arena may hold an outdated text for either row, so the
    // comparison goes through compare(), which looks up the overrides first.
    if (!c.overrides.empty()) return compare(column, a, b) == 0;
    const std::uint32_t ba = ia == 0 ? 0 : ca.ends[ia - 1], bb = ib == 0 ? 0 : cb.ends[ib - 1];
    const std::uint32_t la = ca.ends[ia] - ba, lb = cb.ends[ib] - bb;
    // The length test comes first, and two empty texts are equal without calling memcmp, whose
    // pointers could be null for an arena that never got a buffer.
    return la == lb && (la == 0 || std::memcmp(ca.arena.data() + ba, cb.arena.data() + bb, la) == 0);
}

// For rows with the values A A B B B C in display order, out becomes 1, 3, 6. An empty order gives
// an empty list.
void RowSet::breaks(int column, const std::vector<std::uint32_t>& order, std::vector<long>& out) const {
    out.clear();
    if (order.empty()) return;
    out.push_back(1);
    const Column& c = cols_[static_cast<std::size_t>(column)];
    // Number columns are not plain because the short path compares raw bits, which would tell 0.0
    // from -0.0; they go through same().
    const bool text = c.type == ValueType::Text, plain = c.overrides.empty() && c.type != ValueType::Number;
    for (std::size_t r = 1; r < order.size(); ++r) {
        const std::uint32_t q = order[r - 1], p = order[r];
        bool equal;
        if (plain && p == q + 1 && (p & (kChunk - 1)) != 0) {
            // Neighbours in one chunk: the common case of rows kept in arrival order.
            const Chunk& ch = c.chunks[p >> kChunkBits];
            const std::uint32_t i = p & (kChunk - 1), h = i - 1;
            const bool na = (ch.nulls[h >> 6] >> (h & 63)) & 1, nb = (ch.nulls[i >> 6] >> (i & 63)) & 1;
            if (na || nb) {
                equal = na == nb;
            } else if (text) {
                // The two texts lie end to end, so three offsets bound both: with ends of 3, 5 and
                // 9, the rows at 1 and 2 have b0 = 3, m = 5, e = 9 and lengths 2 and 4.
                const std::uint32_t b0 = h == 0 ? 0 : ch.ends[h - 1], m = ch.ends[h], e = ch.ends[i];
                equal = m - b0 == e - m &&
                        (m == b0 || std::memcmp(ch.arena.data() + b0, ch.arena.data() + m, m - b0) == 0);
            } else {
                equal = ch.fixed[h] == ch.fixed[i];
            }
        } else {
            equal = same(column, q, p);
        }
        if (!equal) out.push_back(static_cast<long>(r + 1));
    }
}

bool RowSet::inOrder(const std::vector<std::pair<int, bool>>& keys, std::uint32_t a, std::uint32_t b) const {
    for (const auto& [column, ascending] : keys) {
        const Column& c = cols_[static_cast<std::size_t>(column)];
        const Chunk& ca = c.chunks[a >> kChunkBits];
        const Chunk& cb = c.chunks[b >> kChunkBits];
        const std::uint32_t ia = a & (kChunk - 1), ib = b & (kChunk - 1);
        const bool na = (ca.nulls[ia >> 6] >> (ia & 63)) & 1, nb = (cb.nulls[ib >> 6] >> (ib & 63)) & 1;
        int r;
        if (na || nb) {
            r = na == nb ? 0 : (na ? -1 : 1);
        } else if (c.type == ValueType::Text) {
            // The 2 is no comparison result; it only sends a column with overrides to compare() in
            // the else branch.
            r = c.overrides.empty() ? 0 : 2;
            if (r == 0) {
                const std::uint32_t ba = ia == 0 ? 0 : ca.ends[ia - 1], bb = ib == 0 ? 0 : cb.ends[ib - 1];
                r = compareBytes(ca.arena.data() + ba, ca.ends[ia] - ba, cb.arena.data() + bb,
                                 cb.ends[ib] - bb);
            } else {
                r = compare(column, a, b);
            }
        } else if (c.type == ValueType::Number) {
            r = compareDoubles(ca.fixed[ia], cb.fixed[ib]);
        } else {
            r = ca.fixed[ia] < cb.fixed[ib] ? -1 : (cb.fixed[ib] < ca.fixed[ia] ? 1 : 0);
        }
        // The first key that differs decides. Since null counts as lowest, nulls come first in an
        // ascending key and last in a descending one.
        if (r != 0) return ascending ? r < 0 : r > 0;
    }
    // Rows equal in every key may stand either way round.
    return true;
}

// Gives the result of inOrder() for each neighbouring pair, but reads the raw arrays inside a
// chunk. For rows 4000 to 9000, rows 4096 and 8192 go through inOrder() because their predecessor
// lies in another chunk, and the rest run in the inner loop. More than eight keys, or a key column
// with overrides, sends every row through inOrder().
bool RowSet::ordered(const std::vector<std::pair<int, bool>>& keys, std::uint32_t from,
                     std::uint32_t to) const {
    // Per key, what one chunk needs: its raw arrays, fetched once per chunk.
    struct Key {
        const Column* c;
        bool ascending;
        const std::uint64_t* nulls;
        const std::uint32_t* ends;
        const char* text;
        const std::int64_t* fixed;
    };
    constexpr std::size_t kMaxKeys = 8;
    bool simple = keys.size() <= kMaxKeys;
    Key ks[kMaxKeys];
    for (std::size_t k = 0; simple && k < keys.size(); ++k) {
        ks[k] = {&cols_[static_cast<std::size_t>(keys[k].first)],
                 keys[k].second,
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr};
        // The loop stops at the first column with overrides and leaves the later entries of ks
        // unset, which is why ks is read only while simple holds.
        simple = ks[k].c->overrides.empty();
    }
    const std::size_t nk = keys.size();
    // Row 0 has no predecessor. A later start is compared with the row before it, so newly added
    // rows can be checked against those already known to be in order.
    std::uint32_t r = from == 0 ? 1 : from;
    while (r < to) {
        const std::uint32_t first = r & (kChunk - 1);
        if (!simple || first == 0) {  // the first row of a chunk compares across chunks
            if (!inOrder(keys, r - 1, r)) return false;
            ++r;
            continue;
        }
        const std::uint32_t chunk = r >> kChunkBits;
        const std::uint32_t end = std::min(to, (chunk + 1) << kChunkBits);
        for (std::size_t k = 0; k < nk; ++k) {
            const Chunk& ch = ks[k].c->chunks[chunk];
            ks[k].nulls = ch.nulls.get();
            ks[k].ends = ch.ends.get();
            ks[k].text = ch.arena.data();
            ks[k].fixed = ch.fixed.get();
        }
        for (; r < end; ++r) {
            const std::uint32_t i = r & (kChunk - 1), h = i - 1;
            for (std::size_t k = 0; k < nk; ++k) {
                const Key& key = ks[k];
                const bool na = (key.nulls[h >> 6] >> (h & 63)) & 1, nb = (key.nulls[i >> 6] >> (i & 63)) & 1;
                int res;
                if (na || nb) {
                    res = na == nb ? 0 : (na ? -1 : 1);
                } else if (key.ends) {
                    // A non-null ends array marks a text column, as newChunks() creates it for no
                    // other type.
                    const std::uint32_t b0 = h == 0 ? 0 : key.ends[h - 1], m = key.ends[h], e = key.ends[i];
                    res = compareBytes(key.text + b0, m - b0, key.text + m, e - m);
                } else if (key.c->type == ValueType::Number) {
                    res = compareDoubles(key.fixed[h], key.fixed[i]);
                } else {
                    res = key.fixed[h] < key.fixed[i] ? -1 : (key.fixed[i] < key.fixed[h] ? 1 : 0);
                }
                if (res != 0) {
                    if (key.ascending ? res > 0 : res < 0) return false;
                    // This key puts the pair strictly in order, so the later keys have no say.
                    break;
                }
            }
        }
    }
    return true;
}

// The sizes add up to the row count and no index is repeated or out of range, so no row can be
// missing from both buffers.
bool RowSet::buffersHold() const {
    if (primary.size() + filtered.size() != count_) return false;
    std::vector<bool> seen(count_, false);
    for (const auto* buffer : {&primary, &filtered})
        for (std::uint32_t p : *buffer) {
            if (p >= count_ || seen[p]) return false;
            seen[p] = true;
        }
    return true;
}

// Changes the cell and the version only; status and modifiedItems are left to the caller.
void RowSet::set(std::uint32_t row, int column, const Value& v) {
    assert(holds(row, column));
    Column& c = cols_[static_cast<std::size_t>(column)];
    Chunk& ch = chunkOf(c, row);
    const std::uint32_t i = row & (kChunk - 1);
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    ++version;
    // Overwriting the lowest or the highest value may narrow the range.
    if (c.type == ValueType::Decimal && !(ch.nulls[i >> 6] & bit) &&
        (ch.fixed[i] == c.range.lo || ch.fixed[i] == c.range.hi))
        c.range.exact = false;
    if (v.isNull()) {
        ch.nulls[i >> 6] |= bit;
        // The old override is dropped with the value, so that overrides can become empty again and
        // the direct arena comparisons come back into use.
        if (c.type == ValueType::Text) c.overrides.erase(row);
        return;
    }
    ch.nulls[i >> 6] &= ~bit;
    if (c.type == ValueType::Text)
        c.overrides[row] = v.text();  // a chunk's arena is packed; a changed text stands beside it
    else
        storeFixed(c, ch, i, v);
}

bool RowSet::decimalRange(int column, std::int64_t& lo, std::int64_t& hi) {
    assert(types_[static_cast<std::size_t>(column)] == ValueType::Decimal);
    Column& c = cols_[static_cast<std::size_t>(column)];
    // The range kept in the column covers all physical rows, so it answers for the primary buffer
    // only while every row stands there.
    const bool all = primary.size() == count_;
    if (!all || !c.range.exact) {
        Range found;
        for (std::uint32_t p : primary)
            if (!isNull(p, column)) found.widen(fixedAt(p, column));
        // A result over part of the rows is returned without being kept, as it would be wrong once
        // the filter is lifted. Each call under a filter therefore makes the pass again.
        if (!all) {
            lo = found.lo;
            hi = found.hi;
            return found.any;
        }
        // found starts out with exact set, so this also ends the need for a new pass until set()
        // or raiseScale() clears the flag.
        c.range = found;
    }
    lo = c.range.lo;
    hi = c.range.hi;
    return c.range.any;
}

Value RowSet::get(std::uint32_t row, int column) const {
    assert(column >= 0 && column < columnCount());
    // A row past the end reads as null, whereas the column must exist.
    if (row >= count_ || isNull(row, column)) return {};
    const Column& c = cols_[static_cast<std::size_t>(column)];
    switch (c.type) {
        case ValueType::Text:
            return std::string(textAt(row, column));
        case ValueType::Decimal:
            return decimalCell(fixedAt(row, column), c.scale);
        case ValueType::Long:
            return fixedAt(row, column);
        case ValueType::Number: {
            double d;
            std::int64_t raw = fixedAt(row, column);
            std::memcpy(&d, &raw, sizeof d);
            return d;
        }
        case ValueType::DateTime:
            return unpack(fixedAt(row, column));
    }
    return {};
}

// The raw bits cannot be compared as integers: among negative doubles the one further from zero
// has the larger integer. A NaN is neither below nor above anything, so it compares as equal to
// every number.
int RowSet::compareDoubles(std::int64_t x, std::int64_t y) {
    double dx, dy;
    std::memcpy(&dx, &x, sizeof dx);
    std::memcpy(&dy, &y, sizeof dy);
    return dx < dy ? -1 : (dy < dx ? 1 : 0);
}

// Exchanges the data while both objects stay where they are, so whoever refers to one of them sees
// the other's rows afterwards. A new data member has to be added here too.
void RowSet::swapContents(RowSet& other) {
    std::swap(types_, other.types_);
    std::swap(cols_, other.cols_);
    std::swap(count_, other.count_);
    std::swap(status, other.status);
    std::swap(selected, other.selected);
    std::swap(modifiedItems, other.modifiedItems);
    std::swap(primary, other.primary);
    std::swap(filtered, other.filtered);
    std::swap(dataKeys, other.dataKeys);
    std::swap(partial, other.partial);
    std::swap(filterOn, other.filterOn);
    std::swap(reading, other.reading);
    // Both sides get a version that neither had before: 7 and 12 both become 13. Swapping the
    // versions instead could give a cache a number it already knows for different rows.
    version = std::max(version, other.version) + 1;
    other.version = version;
}

}  // namespace acp
