#include "host/services/pinyin_search.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "host/runtime/text.h"
#include "host/services/pinyin_readings.h"

namespace acp {

namespace {

// The transliterators are costly to make; one of each serves the process (pick lists live on one
// thread). Null when ICU cannot make them.
icu::Transliterator* transliterator(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Transliterator* made = icu::Transliterator::createInstance(id, UTRANS_FORWARD, status);
    if (U_SUCCESS(status)) return made;
    delete made;
    return nullptr;
}

// A Han character's reading as the transliterator gives it, in the two ways clerks type ü: "lu"
// and "lv" for 吕.
std::vector<std::string> transliterated(char32_t c) {
    static const std::unique_ptr<icu::Transliterator> toLatin(transliterator("Han-Latin; Lower"));
    static const std::unique_ptr<icu::Transliterator> toAscii(transliterator("Latin-ASCII"));
    if (!toLatin || !toAscii) return {};
    icu::UnicodeString latin(static_cast<UChar32>(c));
    toLatin->transliterate(latin);
    icu::UnicodeString withV = latin;
    for (const UChar u : {u'ü', u'ǖ', u'ǘ', u'ǚ', u'ǜ'}) withV.findAndReplace(icu::UnicodeString(u), u"v");
    std::vector<std::string> out;
    for (icu::UnicodeString form : {latin, withV}) {
        toAscii->transliterate(form);
        std::string ascii;
        form.toUTF8String(ascii);
        ascii.erase(std::remove_if(ascii.begin(), ascii.end(), [](char ch) { return ch < 'a' || ch > 'z'; }),
                    ascii.end());
        out.push_back(std::move(ascii));
    }
    return out;
}

Syllables syllablesOf(std::vector<std::string> readings) {
    Syllables s;
    for (std::string& r : readings) {
        if (r.empty() || std::find(s.full.begin(), s.full.end(), r) != s.full.end()) continue;
        if (s.initials.find(r[0]) == std::string::npos) s.initials += r[0];
        s.full.push_back(std::move(r));
    }
    return s;
}

// A Han character's readings, the transliterator's first; null when it has none. Made once per
// character, since names share characters; the entries never move, so rows keep pointers to them.
const Syllables* hanSyllables(char32_t c) {
    static std::unordered_map<char32_t, Syllables> cache;
    auto [it, fresh] = cache.try_emplace(c);
    if (fresh) {
        std::vector<std::string> readings = transliterated(c);
        for (std::string& r : extraReadings(c)) readings.push_back(std::move(r));
        it->second = syllablesOf(std::move(readings));
    }
    return it->second.full.empty() ? nullptr : &it->second;
}

// A letter or digit of a name, which stands for itself in its pinyin.
const Syllables* asciiSyllables(char c) {
    static const std::vector<Syllables> all = [] {
        std::vector<Syllables> made(128);
        for (int ch = 0; ch < 128; ++ch)
            made[static_cast<std::size_t>(ch)] = syllablesOf({std::string(1, static_cast<char>(ch))});
        return made;
    }();
    return &all[static_cast<unsigned char>(c)];
}

// Width and case folded, blanks dropped.
std::string folded(const std::string& utf8Text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8Text);
    if (U_SUCCESS(status)) u = fold->normalize(u, status);
    std::string out;
    u.toUTF8String(out);
    // Blanks go after folding, because folding turns the full-width space into a plain one, which
    // is then dropped too.
    out.erase(std::remove_if(out.begin(), out.end(), [](char ch) { return ch == ' ' || ch == '\t'; }),
              out.end());
    return out;
}

// The places of a folded text's pinyin; empty when it has no Han character.
std::vector<const Syllables*> pinyinOf(const std::string& foldedText) {
    std::vector<const Syllables*> places;
    bool han = false;
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(foldedText);
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
        const UChar32 c = u.char32At(i);
        if (u_getIntPropertyValue(c, UCHAR_SCRIPT) == USCRIPT_HAN) {
            if (const Syllables* s = hanSyllables(static_cast<char32_t>(c))) {
                places.push_back(s);
                han = true;
            }
        } else if (c < 0x80 && u_isalnum(c)) {
            places.push_back(asciiSyllables(static_cast<char>(c)));
        }
    }
    if (!han) places.clear();
    return places;
}

}  // namespace

SearchKeys searchKeys(const std::vector<std::string>& texts) {
    SearchKeys keys;
    for (const std::string& text : texts) {
        std::string f = folded(utf8(trim(text)));
        if (f.empty()) continue;
        if (auto places = pinyinOf(f); !places.empty()) keys.pinyin.push_back(std::move(places));
        keys.texts.push_back(std::move(f));
    }
    return keys;
}

SearchQuery searchQuery(const std::string& typed) {
    const std::string q = folded(typed);
    SearchQuery query;
    query.length_ = q.size();
    query.words_ = (q.size() + 63) / 64;
    query.masks_.assign(256 * query.words_, 0);
    for (std::size_t i = 0; i < q.size(); ++i)
        query.masks_[static_cast<unsigned char>(q[i]) * query.words_ + i / 64] |= std::uint64_t{1}
                                                                                  << (i % 64);
    return query;
}

// The query looked for by shift-and: a state holds a bit for every prefix of the query that ends at
// the current place, so each byte of a text costs one step, and the several readings of a
// character are walked side by side from the same state instead of as separate spellings.
class QueryRun {
  public:
    explicit QueryRun(const SearchQuery& q) : q_(q), scratch_(3 * q.words_) {}

    bool inText(const std::string& text) {
        std::uint64_t* state = clear(0);
        for (char c : text)
            if (step(state, mask(c))) return true;
        return false;
    }

    bool inInitials(const std::vector<const Syllables*>& places) {
        std::uint64_t* state = clear(0);
        std::uint64_t* either = at(1);
        for (const Syllables* s : places) {
            std::fill(either, either + q_.words_, 0);
            for (char c : s->initials)
                for (std::size_t w = 0; w < q_.words_; ++w) either[w] |= mask(c)[w];
            if (step(state, either)) return true;
        }
        return false;
    }

    bool inFullPinyin(const std::vector<const Syllables*>& places) {
        std::uint64_t* before = clear(0);
        for (const Syllables* s : places) {
            std::uint64_t* after = clear(1);
            std::uint64_t* walk = at(2);
            for (const std::string& reading : s->full) {
                std::copy(before, before + q_.words_, walk);
                for (char c : reading)
                    if (step(walk, mask(c))) return true;
                for (std::size_t w = 0; w < q_.words_; ++w) after[w] |= walk[w];
            }
            std::copy(after, after + q_.words_, before);
        }
        return false;
    }

  private:
    std::uint64_t* at(std::size_t slot) { return scratch_.data() + slot * q_.words_; }
    std::uint64_t* clear(std::size_t slot) {
        std::fill(at(slot), at(slot) + q_.words_, 0);
        return at(slot);
    }
    const std::uint64_t* mask(char c) const {
        return q_.masks_.data() + static_cast<unsigned char>(c) * q_.words_;
    }
    // One place further: every prefix grows by the byte if it fits, and a new one starts here. True
    // when the whole query has been seen.
    bool step(std::uint64_t* state, const std::uint64_t* fits) const {
        std::uint64_t carry = 1;
        for (std::size_t w = 0; w < q_.words_; ++w) {
            const std::uint64_t next = state[w] >> 63;
            state[w] = ((state[w] << 1) | carry) & fits[w];
            carry = next;
        }
        const std::size_t last = q_.length_ - 1;
        return (state[last / 64] >> (last % 64)) & 1;
    }

    const SearchQuery& q_;
    std::vector<std::uint64_t> scratch_;
};

bool matches(const SearchKeys& keys, const SearchQuery& query) {
    if (query.empty()) return true;
    QueryRun run(query);
    for (const std::string& text : keys.texts)
        if (run.inText(text)) return true;
    for (const auto& places : keys.pinyin)
        if (run.inInitials(places) || run.inFullPinyin(places)) return true;
    return false;
}

}  // namespace acp
