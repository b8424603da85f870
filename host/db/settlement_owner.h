#pragma once
// A settlement names its document by side and number alone, and numbers are not unique: it belongs
// to the document of its number with the lowest id (the first entered), so that it counts once.
// The conditions below say so in SQL that every backend runs alike; the server's scripts keep the
// same rule in their own text.
#include <string>
#include <string_view>

namespace acp::db {

// Document `d` (an alias of acpb11c) is the one that owns the settlements of its number.
inline std::string ownsItsSettlements(std::string_view d = "d") {
    const std::string a(d);
    return "NOT EXISTS (SELECT 1 FROM acpb11c o WHERE o.csfbs = " + a + ".csfbs AND o.cdjh = " + a +
           ".cdjh AND o.id < " + a + ".id)";
}

// Settlement `s` (an alias of acpb02 or v_acpb02_all) belongs to the document whose id is `id`
// (a placeholder such as ":al_id").
inline std::string settlesDocument(std::string_view s, std::string_view id) {
    const std::string a(s);
    return "EXISTS (SELECT 1 FROM acpb11c w WHERE w.id = " + std::string(id) + " AND w.csfbs = " + a +
           ".csfbs AND w.cdjh = " + a + ".cdjh AND " + ownsItsSettlements("w") + ")";
}

}  // namespace acp::db
