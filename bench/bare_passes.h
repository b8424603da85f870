#pragma once
// The pieces of the bare side of the inquiries' benchmark: plain C-style code on the SQLite C API,
// none of the product's. Statements read tables front to back in an index's order, and what the
// product would join or group is joined through flat arrays and open-addressing tables in memory.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/row_checksum.h"
#include "host/runtime/transaction.h"

namespace acp::bench::bare {

[[noreturn]] inline void die(sqlite3* db, const char* what) {
    std::fprintf(stderr, "bench: bare SQLite, %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

// A prepared statement, stepped row by row; every failure ends the program.
struct Stmt {
    sqlite3* db;
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* d, const char* sql) : db(d) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) die(db, sql);
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    void bind(int i, const std::string& v) {
        if (sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            die(db, "bind");
    }
    bool row() {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) die(db, "step");
        return false;
    }
    const char* text(int i) const { return reinterpret_cast<const char*>(sqlite3_column_text(s, i)); }
    std::uint32_t bytes(int i) const { return static_cast<std::uint32_t>(sqlite3_column_bytes(s, i)); }
    std::int64_t num(int i) const { return sqlite3_column_int64(s, i); }
    bool isNull(int i) const { return sqlite3_column_type(s, i) == SQLITE_NULL; }
};

// Texts copied once into chunks that never move, each kept by its place and length.
class Arena {
  public:
    struct Ref {
        std::uint32_t at = 0, n = 0;  // chunk << kShift | offset
    };
    Ref add(const char* p, std::uint32_t n) {
        if (chunks_.empty() || used_ + n > kChunk) {
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(n, kChunk)));
            used_ = 0;
        }
        const Ref r{static_cast<std::uint32_t>((chunks_.size() - 1) << kShift | used_), n};
        std::memcpy(chunks_.back().get() + used_, p, n);
        used_ += n;
        return r;
    }
    const char* at(Ref r) const { return chunks_[r.at >> kShift].get() + (r.at & (kChunk - 1)); }

  private:
    static constexpr std::uint32_t kShift = 22, kChunk = 1u << kShift;  // 4 MB, up to 1,024 of them
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::uint32_t used_ = 0;
};

// Rows in pages that never move as they grow.
template <class T>
class Paged {
  public:
    void push_back(const T& row) {
        if (size_ % kPage == 0) pages_.push_back(std::make_unique_for_overwrite<T[]>(kPage));
        pages_.back()[size_++ % kPage] = row;
    }
    std::size_t size() const { return size_; }
    const T& operator[](std::size_t i) const { return pages_[i / kPage][i % kPage]; }

  private:
    static constexpr std::size_t kPage = 16384;
    std::vector<std::unique_ptr<T[]>> pages_;
    std::size_t size_ = 0;
};

// The checksum of rows held in pages, `hash(h, row)` adding a row's cells.
template <class T, class Hash>
RowSum checksumOf(const Paged<T>& rows, Hash hash) {
    RowSum out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowHash h;
        hash(h, rows[i]);
        out.add(h);
    }
    return out;
}

// Byte strings to values of T, open addressing with linear probing, the keys in an arena.
template <class T>
class TextTable {
  public:
    // The value of the key, a T{} just added when `added` comes back true.
    T& at(const char* p, std::uint32_t n, bool& added) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        const std::uint64_t h = hashBytes(p, n);
        std::size_t i = h & (slots_.size() - 1);
        for (;; i = (i + 1) & (slots_.size() - 1)) {
            Slot& s = slots_[i];
            if (!s.used) {
                s = {h, keys_.add(p, n), true, T{}};
                ++count_;
                added = true;
                return s.value;
            }
            if (s.hash == h && s.key.n == n && std::memcmp(keys_.at(s.key), p, n) == 0) {
                added = false;
                return s.value;
            }
        }
    }
    const T* find(const char* p, std::uint32_t n) const {
        const std::uint64_t h = hashBytes(p, n);
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.hash == h && s.key.n == n && std::memcmp(keys_.at(s.key), p, n) == 0) return &s.value;
        }
    }

  private:
    struct Slot {
        std::uint64_t hash = 0;
        Arena::Ref key;
        bool used = false;
        T value{};
    };
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (Slot& s : old) {
            if (!s.used) continue;
            std::size_t i = s.hash & (slots_.size() - 1);
            while (slots_[i].used) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = std::move(s);
        }
    }
    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    Arena keys_;
    std::size_t count_ = 0;
};

// The bound arguments the window passed, as the bare side reads them.
inline const Value& argument(const Params& bound, const char* name) {
    for (const auto& p : bound)
        if (p.name == name) return p.value;
    std::fprintf(stderr, "bench: no argument %s\n", name);
    std::exit(1);
}
inline std::string textArgument(const Params& bound, const char* name) {
    const Value& v = argument(bound, name);
    if (!v.isText()) {
        std::fprintf(stderr, "bench: argument %s is no text\n", name);
        std::exit(1);
    }
    return v.text();
}
inline std::int64_t hundredths(const Value& v) {
    if (!v.isDecimal()) {
        std::fprintf(stderr, "bench: an amount argument is no decimal\n");
        std::exit(1);
    }
    return v.decimal().rescaledHalfAwayOrOverflow(2).units();
}
// A date argument as the stored texts compare: yyyymmddhhmmss; INT64_MAX for a null (no end).
inline std::int64_t dateArgument(const Params& bound, const char* name) {
    const Value& v = argument(bound, name);
    if (v.isNull()) return INT64_MAX;
    const std::string iso = v.isText() ? v.text() : v.dateTime().iso();
    return packedDate(iso.data(), iso.size());
}

// The suppliers of a code range in code order, with their names: the units of the per-unit reports.
struct Units {
    Arena texts;
    std::vector<Arena::Ref> codes, names;
    TextTable<std::int32_t> byCode;
    std::size_t size() const { return codes.size(); }

    Units(sqlite3* db, const std::string& from, const std::string& to) {
        Stmt q(db, "SELECT cgysdm, cgysmc FROM sysc12 WHERE cgysdm BETWEEN ?1 AND ?2 ORDER BY cgysdm");
        q.bind(1, from);
        q.bind(2, to);
        while (q.row()) {
            bool added;
            byCode.at(q.text(0), q.bytes(0), added) = static_cast<std::int32_t>(codes.size());
            codes.push_back(texts.add(q.text(0), q.bytes(0)));
            names.push_back(texts.add(q.text(1), q.bytes(1)));
        }
    }
    // A row's unit: its code and name.
    void hash(RowHash& h, std::int32_t unit) const {
        h.text(texts.at(codes[unit]), codes[unit].n);
        h.text(texts.at(names[unit]), names[unit].n);
    }
    // The unit of a supplier code, -1 for none.
    std::int32_t of(const char* p, std::uint32_t n) const {
        const std::int32_t* unit = byCode.find(p, n);
        return unit ? *unit : -1;
    }
};

// Reads a run of equal supplier codes once: the unit of the current one.
struct SupplierRun {
    std::string last;
    std::int32_t unit = -1;
    bool started = false;
    std::int32_t of(const Units& units, const char* p, std::uint32_t n) {
        if (!started || last.size() != n || std::memcmp(last.data(), p, n) != 0) {
            last.assign(p, n);
            unit = units.of(p, n);
            started = true;
        }
        return unit;
    }
};

// Every document of the side in its clustering order (side, supplier, date), given to
// `document(unit, date text, bytes, amount)` (unit -1 for a supplier out of the units).
template <class Document>
void documentsPass(sqlite3* db, const std::string& side, const Units& units, Document document) {
    Stmt q(db, "SELECT cdwdm, ddjrq, nje FROM acpb11c WHERE csfbs = ?1");
    q.bind(1, side);
    SupplierRun run;
    while (q.row()) document(run.of(units, q.text(0), q.bytes(0)), q.text(1), q.bytes(1), q.num(2));
}

// A document number's owner: the document of that number with the lowest id, which its
// settlements count for.
struct Owner {
    std::int32_t unit = -1;  // -1: its supplier is none of the units
    std::int64_t date = 0;   // packed
};

// The side's documents in number order (the number index, which holds each one's id, supplier and
// date), walked alongside settlements that come in the same order: each number's owner without a
// search per settlement.
class Owners {
  public:
    Owners(sqlite3* db, const std::string& side, const Units& units)
        : q_(db, "SELECT cdjh, id, cdwdm, ddjrq FROM acpb11c WHERE csfbs = ?1 ORDER BY cdjh"), units_(units) {
        q_.bind(1, side);
        more_ = q_.row();
    }
    // The owner of `number`, nullptr when no document has it. Numbers are asked in ascending order.
    const Owner* of(const char* p, std::uint32_t n) {
        for (;;) {
            if (loaded_) {
                const int c = compare(p, n, number_.data(), static_cast<std::uint32_t>(number_.size()));
                if (c == 0) return &owner_;
                if (c < 0) return nullptr;
            }
            if (!more_) return nullptr;
            load();
        }
    }

  private:
    static int compare(const char* a, std::uint32_t an, const char* b, std::uint32_t bn) {
        const int c = std::memcmp(a, b, std::min(an, bn));
        return c != 0 ? c : an < bn ? -1 : an > bn ? 1 : 0;
    }
    // The group of documents of the next number; the statement ends on the row after it.
    void load() {
        number_.assign(q_.text(0), q_.bytes(0));
        std::int64_t lowest = q_.num(1);
        owner_ = {units_.of(q_.text(2), q_.bytes(2)), packedDate(q_.text(3), q_.bytes(3))};
        while ((more_ = q_.row()) && q_.bytes(0) == number_.size() &&
               std::memcmp(q_.text(0), number_.data(), number_.size()) == 0)
            if (const std::int64_t id = q_.num(1); id < lowest) {
                lowest = id;
                owner_ = {units_.of(q_.text(2), q_.bytes(2)), packedDate(q_.text(3), q_.bytes(3))};
            }
        loaded_ = true;
    }
    Stmt q_;
    const Units& units_;
    bool more_ = false, loaded_ = false;
    std::string number_;
    Owner owner_;
};

// The side's valid settlements in document-number order (the covering index), each given to
// `settlement(owner, date text, bytes, debit, credit)` for its number's owner, nullptr when the
// number has no document.
template <class Settlement>
void settlementsPass(sqlite3* db, const std::string& side, const Units& units, Settlement settlement) {
    Owners owners(db, side, units);
    Stmt q(db, "SELECT cdjh, djzrq, njfje, ndfje FROM acpb02 WHERE csfbs = ?1 AND czcbs = '0' ORDER BY cdjh");
    q.bind(1, side);
    std::string number;
    const Owner* owner = nullptr;
    bool started = false;
    while (q.row()) {
        const char* n = q.text(0);
        const std::uint32_t bytes = q.bytes(0);
        if (!started || number.size() != bytes || std::memcmp(number.data(), n, bytes) != 0) {
            number.assign(n, bytes);
            owner = owners.of(n, bytes);
            started = true;
        }
        settlement(owner, q.text(1), q.bytes(1), q.num(2), q.num(3));
    }
}

// Every movement of the units: each document's amount as a credit on its date, then each valid
// settlement's debit and credit on its date for its number's owner, given to
// `add(unit, date text, debit, credit)`.
template <class Add>
void movementsPass(sqlite3* db, const std::string& side, const Units& units, Add add) {
    documentsPass(db, side, units,
                  [&](std::int32_t unit, const char* date, std::uint32_t, std::int64_t amount) {
                      if (unit >= 0) add(unit, date, 0, amount);
                  });
    settlementsPass(
        db, side, units,
        [&](const Owner* o, const char* date, std::uint32_t, std::int64_t debit, std::int64_t credit) {
            if (o && o->unit >= 0) add(o->unit, date, debit, credit);
        });
}

// The accounting month yyyymm of a date text.
inline int monthOf(const char* t) {
    const int year = ((t[0] - '0') * 10 + (t[1] - '0')) * 100 + (t[2] - '0') * 10 + (t[3] - '0');
    return year * 100 + (t[5] - '0') * 10 + (t[6] - '0');
}

}  // namespace acp::bench::bare
