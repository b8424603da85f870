/*
 * Turns the texts of a list row into folded search forms and tests a typed query against them.
 * searchKeys converts and folds each text, and addPinyin adds spellings built from readingsOf,
 * which joins the transliterator's reading with the table's. searchQuery folds the typed text the
 * same way, so matches needs only a substring search. The transliterator and the readings are made
 * on first use and kept in unlocked statics, so calls belong on one thread.
 */
#include "host/services/pinyin_search.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <map>
#include <memory>

#include "host/runtime/text.h"

namespace acp {

namespace {

// Readings that the transliterator's single choice misses, for characters common in the names of
// companies and places. The transliterator's own reading is always kept as well.
const std::map<char32_t, std::vector<std::string>>& otherReadings() {
    static const std::map<char32_t, std::vector<std::string>> readings = {
        {U'长', {"chang", "zhang"}}, {U'厦', {"xia", "sha"}},   {U'重', {"chong", "zhong"}},
        {U'行', {"hang", "xing"}},   {U'乐', {"le", "yue"}},    {U'朝', {"chao", "zhao"}},
        {U'传', {"chuan", "zhuan"}}, {U'藏', {"cang", "zang"}}, {U'都', {"du", "dou"}},
        {U'会', {"hui", "kuai"}},    {U'曾', {"zeng", "ceng"}}, {U'单', {"dan", "shan"}},
        {U'解', {"jie", "xie"}},     {U'查', {"cha", "zha"}},   {U'区', {"qu", "ou"}},
        {U'盛', {"sheng", "cheng"}}, {U'大', {"da", "dai"}},    {U'调', {"tiao", "diao"}},
        {U'和', {"he", "huo"}},      {U'宁', {"ning"}},         {U'缪', {"miao", "mou"}},
        {U'蚌', {"bang", "beng"}},   {U'六', {"liu", "lu"}},    {U'沈', {"shen", "chen"}},
        {U'万', {"wan", "mo"}},      {U'尉', {"wei", "yu"}},    {U'翟', {"zhai", "di"}},
        {U'员', {"yuan", "yun"}},    {U'率', {"lv", "shuai"}},  {U'省', {"sheng", "xing"}},
    };
    return readings;
}

// The transliterator is costly to make; one serves the process (pick lists live on one thread).
icu::Transliterator& hanToLatin() {
    static std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return *t;
}

// Every reading of a Han character, the transliterator's first; cached, since names share characters.
const std::vector<std::string>& readingsOf(char32_t c) {
    static std::map<char32_t, std::vector<std::string>> cache;
    // The entry is made before the reading is known, so a character without one is remembered as
    // empty and not tried again. Map nodes do not move, so the returned reference outlives later
    // insertions.
    auto [it, fresh] = cache.try_emplace(c);
    if (!fresh) return it->second;
    icu::UnicodeString u(static_cast<UChar32>(c));
    hanToLatin().transliterate(u);
    std::string primary;
    u.toUTF8String(primary);
    // Only a to z stay; a character the transliterator leaves unchanged ends up empty and adds no
    // reading.
    primary.erase(
        std::remove_if(primary.begin(), primary.end(), [](char ch) { return ch < 'a' || ch > 'z'; }),
        primary.end());
    if (!primary.empty()) it->second.push_back(primary);
    // If the transliterator gave "chang" for 长, only "zhang" is added here.
    if (auto more = otherReadings().find(c); more != otherReadings().end())
        for (const std::string& r : more->second)
            if (std::find(it->second.begin(), it->second.end(), r) == it->second.end())
                it->second.push_back(r);
    return it->second;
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

// A name's pinyin spellings, one per combination of readings (a few at most).
struct Spelling {
    std::string initials, full;
};

// Two readings each for five characters would make 32 spellings; the cap holds the list at 16.
constexpr std::size_t kMostSpellings = 16;

void addPinyin(const std::string& foldedText, std::vector<std::string>& forms) {
    // Starts from one empty spelling, which each Han character multiplies by its readings: 重庆
    // yields cq and zq, chongqing and zhongqing.
    std::vector<Spelling> spellings(1);
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(foldedText);
    bool han = false;
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
        const UChar32 c = u.char32At(i);
        if (u_getIntPropertyValue(c, UCHAR_SCRIPT) == USCRIPT_HAN) {
            const std::vector<std::string>& readings = readingsOf(static_cast<char32_t>(c));
            // An unreadable character is skipped; going on with no readings would empty the list
            // of spellings.
            if (readings.empty()) continue;
            han = true;
            std::vector<Spelling> next;
            for (const Spelling& s : spellings)
                for (const std::string& r : readings) {
                    // At the cap the later combinations fall away. The spelling made of every
                    // character's first reading comes first and so always stays.
                    if (next.size() == kMostSpellings) break;
                    next.push_back({s.initials + r[0], s.full + r});
                }
            spellings = std::move(next);
        } else if (c < 0x80 && u_isalnum(c)) {
            for (Spelling& s : spellings) {
                s.initials += static_cast<char>(c);
                s.full += static_cast<char>(c);
            }
        }
    }
    // Text without a readable Han character gets no more forms: the code "a-01" is found by "a-0"
    // but not by "a01".
    if (!han) return;
    for (const Spelling& s : spellings) {
        forms.push_back(s.initials);
        forms.push_back(s.full);
    }
}

}  // namespace

SearchKeys searchKeys(const std::vector<std::string>& texts) {
    SearchKeys keys;
    for (const std::string& text : texts) {
        const std::string f = folded(utf8(trim(text)));
        // An empty text adds no form; a row with none at all matches only the empty query.
        if (f.empty()) continue;
        keys.forms.push_back(f);
        addPinyin(f, keys.forms);
    }
    return keys;
}

std::string searchQuery(const std::string& typed) {
    return folded(typed);
}

bool matches(const SearchKeys& keys, const std::string& query) {
    if (query.empty()) return true;
    // The query may start anywhere, even inside a syllable ("hangh" finds 上海), but must lie within
    // one form: characters mixed with pinyin, as in "上hai", find nothing.
    return std::any_of(keys.forms.begin(), keys.forms.end(),
                       [&](const std::string& form) { return form.find(query) != std::string::npos; });
}

}  // namespace acp
