/*
 * Checks the names and the condition of a look-up before they go near SQL. checkLookupNames splits
 * the lists with splitList, tests each name with isIdentifier, then cuts the condition at " and "
 * and gives each piece to parseTerm. It stops at the first refusal, so `out` may be half filled
 * and counts only when the returned text is empty.
 */
#include "host/services/identifiers.h"

#include "host/runtime/text.h"

namespace acp {

bool isIdentifier(const std::string& name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        // Plain ranges keep the locale out: capitals and GBK bytes are refused.
        bool ok = (c >= 'a' && c <= 'z') || c == '_' || (i > 0 && c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The pass at start == size takes the empty item after a trailing comma, which is dropped: "a,
    // ,b," gives a and b.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string item = trim(std::string_view(list).substr(start, end - start));
        if (!item.empty()) items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

namespace {

// One "column = 'literal'" term; false when the text has another form.
bool parseTerm(std::string_view term, std::pair<std::string, std::string>& out) {
    std::string t = trim(term);
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    std::string column = trim(std::string_view(t).substr(0, eq));
    std::string value = trim(std::string_view(t).substr(eq + 1));
    // A lone quote is both front and back, hence the length test.
    if (!isIdentifier(column) || value.size() < 2 || value.front() != '\'' || value.back() != '\'')
        return false;
    std::string literal = value.substr(1, value.size() - 2);
    // Inner quotes are refused, doubled ones too, so 'a' or 'b' does not pass as one literal.
    if (literal.find('\'') != std::string::npos) return false;
    out = {column, literal};
    return true;
}

}  // namespace

GbkText checkLookupNames(const std::string& table, const std::string& columns, const std::string& keys,
                         const std::string& where, LookupNames& out) {
    auto invalid = [](const std::string& what) { return GbkText("代码查询的参数无效："_gbk + what); };
    if (!isIdentifier(table)) return invalid(table);
    out.columns = splitList(columns);
    out.keys = splitList(keys);
    if (out.columns.empty()) return invalid(columns);
    // Without keys the first column serves as the key.
    if (out.keys.empty()) out.keys.push_back(out.columns.front());
    for (const auto* list : {&out.columns, &out.keys})
        for (const std::string& name : *list)
            if (!isIdentifier(name)) return invalid(name);
    out.conditions.clear();
    std::string rest = trim(where);
    while (!rest.empty()) {
        // Literals are not skipped here: 'x and y' is cut in two and the condition refused.
        std::size_t cut = rest.find(" and ");
        std::pair<std::string, std::string> term;
        if (!parseTerm(std::string_view(rest).substr(0, cut), term)) return invalid(where);
        out.conditions.push_back(std::move(term));
        rest = cut == std::string::npos ? std::string() : trim(std::string_view(rest).substr(cut + 5));
    }
    return {};
}

}  // namespace acp
