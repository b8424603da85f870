// The pick lists' search on arbitrary names and typed letters, against the plain reading of what it
// promises: the letters stand in the name itself, or in some spelling of its initials or of its full
// pinyin, each character read any of its ways. The spellings are enumerated here, where names are
// short; the search itself never does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/services/pinyin_search.h"

namespace {

using namespace acp;

// Whether `query` stands in some spelling of `places`, each place taking any one of its readings
// (or, for initials, any one first letter); false when there are too many spellings to walk.
bool inSomeSpelling(const std::vector<const Syllables*>& places, const std::string& query, bool initials,
                    std::size_t at, std::string& spelled, int& budget) {
    if (--budget < 0) return false;
    if (spelled.find(query) != std::string::npos) return true;
    if (at == places.size()) return false;
    const std::size_t kept = spelled.size();
    if (initials) {
        for (char c : places[at]->initials) {
            spelled += c;
            if (inSomeSpelling(places, query, initials, at + 1, spelled, budget)) return true;
            spelled.resize(kept);
        }
    } else {
        for (const std::string& r : places[at]->full) {
            spelled += r;
            if (inSomeSpelling(places, query, initials, at + 1, spelled, budget)) return true;
            spelled.resize(kept);
        }
    }
    return false;
}

}  // namespace

// Input: a byte giving the query's length, the query's bytes (made letters and digits), then the
// name as GBK bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t length = std::min<std::size_t>(data[0] % 24, size - 1);
    std::string query;
    for (std::size_t i = 1; i <= length; ++i) {
        const unsigned b = data[i] % 36;
        query += static_cast<char>(b < 26 ? 'a' + b : '0' + (b - 26));
    }
    const std::string name(reinterpret_cast<const char*>(data + 1 + length), size - 1 - length);
    const SearchKeys keys = searchKeys({name});
    const bool found = matches(keys, searchQuery(query));
    if (query.empty()) {
        if (!found) std::abort();
        return 0;
    }
    bool expected = false;
    for (const std::string& text : keys.texts) expected = expected || text.find(query) != std::string::npos;
    int budget = 20000;
    for (const auto& places : keys.pinyin) {
        for (bool initials : {true, false}) {
            std::string spelled;
            expected = expected || inSomeSpelling(places, query, initials, 0, spelled, budget);
        }
    }
    if (budget < 0) return 0;  // too many spellings to compare
    if (found != expected) std::abort();
    return 0;
}
