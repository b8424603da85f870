#include "host/db/aged_totals.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "host/db/planned_selects.h"
#include "host/db/result_layouts.h"
#include "host/db/unit_movements.h"

namespace acp::db {
namespace {

using VT = ValueType;

constexpr int kBands = 6;
constexpr std::size_t kAmounts = std::size(kAgingResult) - 2;  // the balance, then each band
static_assert(kAgingResult[0].type == VT::Text && kAgingResult[1].type == VT::Text && kAmounts == kBands + 1,
              "the aging's cells as the plan forms them: code, name, the balance and each band");

PlanTag findTag(std::string_view sql) {
    return findPlanTag(sql, {kAgedBySupplierTag, kAgedByClassTag});
}

// The bounds as bound: [0] the day after the as-of date (none: no end), [i] the first day of band i.
using Bounds = std::array<std::optional<std::string>, kBands>;

// `date` before bound i, as the SQL compares: a null bound 0 has every date before it, a null
// other bound none.
bool before(const Bounds& b, std::string_view date, int i) {
    if (!b[i]) return i == 0;
    return date < *b[i];
}

// The amounts `date` counts in: [0] the balance up to the as-of date, [i] band i, dated from its
// first day to before band i - 1's, band 6 before band 5's first day.
std::array<bool, kAmounts> countsIn(const Bounds& b, std::string_view date) {
    std::array<bool, kAmounts> in{};
    in[0] = before(b, date, 0);
    for (int band = 1; band < kBands; ++band)
        in[band] = b[band] && date >= *b[band] && before(b, date, band - 1);
    in[kBands] = before(b, date, kBands - 1);
    return in;
}

// The bounds as the statement binds them; a bound that is neither a text nor null leaves the sums
// to the SQL.
Pass readBounds(Transaction& t, std::string_view with, const Params& args, Bounds& out) {
    std::string kinds, values;
    for (int i = 0; i < kBands; ++i) {
        const std::string arg = ":as_rq" + std::to_string(i);
        kinds += (i ? ", typeof(" : "typeof(") + arg + ")";
        values += ", " + arg;
    }
    const std::vector<VT> types(2 * kBands, VT::Text);
    return eachRow(t, std::string(with) + "SELECT " + kinds + values, args, types, kBands, [&](const Row& r) {
        for (int i = 0; i < kBands; ++i) {
            const std::string_view kind = r.text(static_cast<std::size_t>(i));
            if (kind == "text")
                out[i] = std::string(r.cursor.lendText(kBands + i).bytes);
            else if (kind != "null")
                return false;
        }
        return true;
    });
}

// The books the bands count: the settlements up to the as-of date, the documents before the latest
// bound (every one where there is no as-of date), a null bound standing for the as-of date.
const Books& agedBooks() {
    static const Books b = [] {
        std::string latest = ":as_rq0";
        for (int i = 1; i < kBands; ++i) latest += ", coalesce(:as_rq" + std::to_string(i) + ", :as_rq0)";
        return Books{"'2'", "(:as_rq0 IS NULL OR +d.ddjrq < max(" + latest + "))",
                     "(:as_rq0 IS NULL OR s.djzrq < :as_rq0)", "v_acpb02_all"};
    }();
    return b;
}

}  // namespace

bool isAgedByUnit(std::string_view sql) {
    return findTag(sql).found();
}

std::unique_ptr<Cursor> agedInMemory(Transaction& t, std::string_view sql, const Params& args,
                                     const std::vector<ValueType>& types) {
    const PlanTag tag = findTag(sql);
    if (!tag.found()) return t.select(sql, args, types);
    const std::string untagged = withoutTag(sql, tag);
    if (types != resultTypes(kAgingResult)) return t.select(untagged, args, types);
    const std::string_view with = sql.substr(0, tag.at);
    Bounds bounds;
    Units u;
    std::vector<std::array<std::int64_t, kAmounts>> sums;
    Pass p = readBounds(t, with, args, bounds);
    if (p == Pass::Done) p = readUnits(t, with, args, tag.tag == kAgedBySupplierTag, u);
    if (p == Pass::Done) {
        sums.resize(u.codes.size());
        p = readMovements(t, with, args, u, agedBooks(), [&](const Movement& m) {
            // A settlement ages with its document, or where that is dated after the as-of date (a
            // prepayment) in the band of its own date; a document with itself.
            const std::string_view agedOn = before(bounds, m.document, 0) ? m.document : m.date;
            const std::array<bool, kAmounts> in = countsIn(bounds, agedOn);
            auto& unit = sums[m.unit];
            for (std::size_t i = 0; i < kAmounts; ++i)
                if (in[i]) unit[i] += m.credit - m.debit;
            return true;
        });
    }
    if (p == Pass::Failed) return nullptr;
    if (p == Pass::Irregular) return t.select(untagged, args, types);
    std::vector<std::vector<Value>> rows;
    rows.reserve(u.codes.size());
    for (std::size_t i = 0; i < u.codes.size(); ++i) {
        std::vector<Value>& row = rows.emplace_back();
        row.reserve(std::size(kAgingResult));
        row.push_back(u.codes[i]);
        row.push_back(u.names[i]);
        for (const std::int64_t a : sums[i]) row.push_back(amount(a));
    }
    return std::make_unique<RowsCursor>(std::move(rows), static_cast<int>(std::size(kAgingResult)));
}

}  // namespace acp::db
