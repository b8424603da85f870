#pragma once
// Texts to values, found by a view of the key's bytes: open addressing over a power of two of slots,
// so a look-up costs a short hash and a compare or two, with no division and no walk through nodes.
// For tables read once and searched once a row.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace acp::db {

template <class T>
class TextMap {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The index of `key`'s entry (in the order the keys came), or npos.
    std::size_t indexOf(std::string_view key) const {
        if (slots_.empty()) return npos;
        for (std::size_t i = slot(key);; i = (i + 1) & (slots_.size() - 1)) {
            const std::uint32_t e = slots_[i];
            if (e == 0) return npos;
            if (entries_[e - 1].first == key) return e - 1;
        }
    }
    // The value under `key`, or nullptr; valid until the next add().
    const T* find(std::string_view key) const {
        const std::size_t e = indexOf(key);
        return e == npos ? nullptr : &entries_[e].second;
    }
    const T& at(std::size_t index) const { return entries_[index].second; }
    // A search of a table larger than the processor's cache waits twice, for the key's slot and then
    // for its entry. A caller with many keys at hand starts fetching their slots, then their first
    // entries, before it finds them, so the waits overlap.
    void prefetchSlot(std::string_view key) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[slot(key)]);
    }
    void prefetchEntry(std::string_view key) const {
        if (slots_.empty()) return;
        if (const std::uint32_t e = slots_[slot(key)]; e != 0) __builtin_prefetch(&entries_[e - 1]);
    }
    // Adds `key` with `value` unless the key is there already (the first value stays); its index.
    std::size_t add(std::string_view key, T value) {
        if (const std::size_t e = indexOf(key); e != npos) return e;
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        entries_.emplace_back(std::string(key), std::move(value));
        place(entries_.size() - 1);
        return entries_.size() - 1;
    }
    std::size_t size() const { return entries_.size(); }

  private:
    // FNV-1a over the bytes, its bits spread by a multiplication whose top bits pick the slot.
    std::size_t slot(std::string_view key) const {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<std::size_t>(((h ^ (h >> 32)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void place(std::size_t entry) {
        std::size_t i = slot(entries_[entry].first);
        while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = static_cast<std::uint32_t>(entry + 1);
    }
    void grow() {
        slots_.assign(slots_.empty() ? 16 : slots_.size() * 2, 0);
        shift_ = 64;
        for (std::size_t n = slots_.size(); n > 1; n /= 2) --shift_;
        for (std::size_t e = 0; e < entries_.size(); ++e) place(e);
    }

    std::vector<std::pair<std::string, T>> entries_;
    std::vector<std::uint32_t> slots_;  // 1 + the index of an entry, 0 for an empty slot
    int shift_ = 64;                    // 64 - log2 of the slots
};

}  // namespace acp::db
