#include "host/db/procedures.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <utility>

#include "host/db/document_list.h"
#include "host/db/row_kinds.h"
#include "host/db/settlement_owner.h"
#include "host/db/unit_totals.h"
#include "host/runtime/datetime.h"
#include "host/runtime/text.h"

namespace acp::db {
namespace {

// pr_acr401_01: payable documents by ranges. Every range includes both ends; the dates come bound
// as the start of the first day and the start of the day after the last. A lower amount or balance
// bound of 0 and an upper one of -1 (hundredths -100 once converted) leave that side open, so
// credit notes and overpaid documents stay in an open range. @SUPPLIER@, @NUMBER@ and @DATE@ stand
// for "" or "+": a unary plus keeps the planner off the index of that range, so each form reads
// exactly one of them. @PREPARER@ is the preparer's pattern (kAcr401Preparer), or for the
// documents alone where the pattern is "%" what it matches, anything but null, without a LIKE call
// per row. @NAMES@ and @JOINS@ stand for the joined columns and their joins (kAcr401Joins), or
// nothing for the documents alone.
constexpr std::string_view kAcr401 = R"sql(
SELECT a.id, a.cdjh, a.ddjrq, a.cdwdm, a.czymc, a.ckmdm, a.nje, a.nye, a.czdr, a.npzid, a.csfbs,
       a.cdydjbh, a.cdydjlx, a.lqcbs@NAMES@
FROM acpb11c a@JOINS@
WHERE a.csfbs = :as_sfbs
  AND @SUPPLIER@a.cdwdm BETWEEN :as_khdm1 AND :as_khdm2
  AND @NUMBER@a.cdjh BETWEEN :as_djdm1 AND :as_djdm2
  AND (:as_djje1 = 0 OR a.nje >= :as_djje1) AND (:as_djje2 = -100 OR a.nje <= :as_djje2)
  AND (:as_djye1 = 0 OR a.nye >= :as_djye1) AND (:as_djye2 = -100 OR a.nye <= :as_djye2)
  AND @DATE@a.ddjrq >= :as_djrq1 AND @DATE@a.ddjrq < :as_djrq2
  AND @PREPARER@
  AND (:as_yzd <> 1 OR a.npzid > 0)
ORDER BY a.cdwdm, a.ddjrq, a.id
)sql";
constexpr std::string_view kAcr401Preparer = "a.czdr LIKE :as_zdr";
constexpr std::string_view kAcr401AnyPreparer = "a.czdr IS NOT NULL";
constexpr std::string_view kAcr401Names = ", s.cgysmc AS ckhmc, k.ckmmc, o.cczymc, p.dpzrq, p.cpzzdm, p.npzh";
constexpr std::string_view kAcr401Joins = R"sql(
LEFT JOIN sysc12 s ON s.cgysdm = a.cdwdm
LEFT JOIN gl_km k ON k.ckmdm = a.ckmdm
LEFT JOIN sys_czy o ON o.czdr = a.czdr
LEFT JOIN gl_pz p ON p.npzid = a.npzid AND a.npzid > 0)sql";

// The common part of the per-unit procedures. A unit is a supplier, or a supplier class when as_dx1
// is the class kind. A supplier whose class is empty or not in the class table belongs to the
// unclassified unit (code '', named k_unclassified), so every supplier is counted once by class.
// The joins are written in the order they should run (CROSS JOIN keeps it):
// from the units' suppliers into their documents by the clustering key, then to the settlements. Movements of
// the side as_bs up to the end of the last month: a document is a credit of its amount on its date; a valid
// settlement record (czcbs '0') is a debit njfje and a credit ndfje on its settlement date. d1 lies just
// before the first month, d2 just after the last, so date texts compare against them directly.
constexpr std::string_view kUnits = R"sql(
WITH
opt(is_class, d1, d2) AS (
  SELECT coalesce(:as_dx1 = :k_class, 0),
         substr(:as_rq1, 1, 4) || '-' || substr(:as_rq1, 5, 2) || '-00',
         substr(:as_rq2, 1, 4) || '-' || substr(:as_rq2, 5, 2) || '-99'),
cls(cgysdm, code) AS (
  SELECT g.cgysdm, coalesce((SELECT c.cgyslx FROM acr_gyslx c WHERE c.cgyslx = g.cgyslx AND c.cgyslx <> ''), '')
  FROM opt CROSS JOIN sysc12 g WHERE opt.is_class = 1),
units(code, name) AS (
  SELECT cgysdm, cgysmc FROM sysc12, opt
  WHERE opt.is_class = 0 AND cgysdm BETWEEN :as_dm1 AND :as_dm2
  UNION ALL
  SELECT cgyslx, cgyslxsm FROM acr_gyslx, opt
  WHERE opt.is_class = 1 AND cgyslx <> '' AND cgyslx BETWEEN :as_dm1 AND :as_dm2
  UNION ALL
  SELECT '', :k_unclassified FROM opt
  WHERE opt.is_class = 1 AND '' BETWEEN :as_dm1 AND :as_dm2 AND EXISTS (SELECT 1 FROM cls WHERE cls.code = '')),
sup(cgysdm, code) AS (
  SELECT cgysdm, cgysdm FROM opt CROSS JOIN sysc12
  WHERE opt.is_class = 0 AND cgysdm BETWEEN :as_dm1 AND :as_dm2
  UNION ALL
  SELECT cgysdm, code FROM cls WHERE code BETWEEN :as_dm1 AND :as_dm2)
)sql";

// @OWNER@ in the texts below keeps the document d only when it owns the settlements of its number
// (settlement_owner.h).

// Movements reduced to what the sums need (unit, date, debit, credit); read once, streamed into
// the aggregation. @D.NJE@, @S.NJFJE@ and @S.NDFJE@ stand for the stored amounts as sums take them
// (storedAmount), so one that holds no amount is refused, never counted as 0. @SETTLED@
// is how the settlements are reached: kSettledByUnit or kSettledByNumber.
constexpr std::string_view kMoves = R"sql(,
mv(code, rq, jf, df) AS (
  SELECT sup.code, d.ddjrq, 0, @D.NJE@
  FROM opt CROSS JOIN sup CROSS JOIN acpb11c d
  WHERE d.csfbs = :as_bs AND d.cdwdm = sup.cgysdm AND d.ddjrq <= opt.d2
  UNION ALL
  SELECT sup.code, s.djzrq, @S.NJFJE@, @S.NDFJE@
  @SETTLED@)
)sql";

// From the units' documents to each one's settlements: reads only what the units own, but every
// document is a search at a random place of the settlement index. For a few units.
constexpr std::string_view kSettledByUnit =
    R"sql(FROM opt CROSS JOIN sup CROSS JOIN acpb11c d CROSS JOIN acpb02 s
  WHERE d.csfbs = :as_bs AND d.cdwdm = sup.cgysdm
    AND s.csfbs = d.csfbs AND s.cdjh = d.cdjh AND s.czcbs = '0' AND s.djzrq <= opt.d2 AND @OWNER@)sql";

// All settlements of the side in document-number order, each finding its document in the number
// index of acpb11c in the same order: both are read front to back, so the cost stays linear in the
// size of the data where random searches would not. For an open unit range.
constexpr std::string_view kSettledByNumber =
    R"sql(FROM opt CROSS JOIN acpb02 s CROSS JOIN acpb11c d CROSS JOIN sup
  WHERE s.csfbs = :as_bs AND s.czcbs = '0' AND s.djzrq <= opt.d2
    AND d.csfbs = s.csfbs AND d.cdjh = s.cdjh AND sup.cgysdm = d.cdwdm AND @OWNER@)sql";

// Movements with what the detail lines show.
constexpr std::string_view kMovesInDetail = R"sql(,
mv(code, cdwdm, rq, kind, id, cdjh, cdydjbh, czymc, jf, df) AS MATERIALIZED (
  SELECT sup.code, d.cdwdm, d.ddjrq, 1, d.id, d.cdjh, d.cdydjbh, d.czymc, 0, @D.NJE@
  FROM opt CROSS JOIN sup CROSS JOIN acpb11c d
  WHERE d.csfbs = :as_bs AND d.cdwdm = sup.cgysdm AND d.ddjrq <= opt.d2
  UNION ALL
  SELECT sup.code, d.cdwdm, s.djzrq, 2, s.id, s.cdjh, s.cdydjbh, s.czymc, @S.NJFJE@, @S.NDFJE@
  FROM opt CROSS JOIN sup CROSS JOIN acpb11c d CROSS JOIN acpb02 s
  WHERE d.csfbs = :as_bs AND d.cdwdm = sup.cgysdm
    AND s.cdjh = d.cdjh AND s.csfbs = d.csfbs AND s.czcbs = '0' AND s.djzrq <= opt.d2 AND @OWNER@)
)sql";

// pr_acr402_01: per unit an opening row (csx '0'), a row per month with movements (csx '1', the
// balance at the month's end) and a row per year (csx '2', the balance at its last month, no
// amounts; a range that ends before December names the month it stops at: "2026年6月末余额");
// row_kinds.h says what each kind carries. Rows come sorted by unit, csx, year, month.
constexpr std::string_view kAcr402 = R"sql(,
agg AS MATERIALIZED (
  SELECT code, substr(rq, 1, 4) || substr(rq, 6, 2) AS ym, sum(jf) AS jf, sum(df) AS df
  FROM mv GROUP BY 1, 2),
qcs(code, qc) AS (SELECT code, sum(df - jf) FROM agg WHERE ym < :as_rq1 GROUP BY code),
qc(code, name, qc) AS MATERIALIZED (
  SELECT u.code, u.name, coalesce(q.qc, 0) FROM units u LEFT JOIN qcs q ON q.code = u.code),
mon AS MATERIALIZED (
  SELECT a.code, q.name, a.ym, a.jf, a.df,
         q.qc + sum(a.df - a.jf) OVER (PARTITION BY a.code ORDER BY a.ym) AS ye
  FROM agg a JOIN qc q ON q.code = a.code WHERE a.ym >= :as_rq1)
SELECT '0' AS csx, :k_open AS njzn1, CAST(substr(:as_rq1, 1, 4) AS INTEGER) AS njzn, 0 AS njzy,
       code AS cdwdm, name AS cgysmc, qc AS nqmye, 0 AS njfje, 0 AS ndfje
FROM qc
UNION ALL
SELECT '1', substr(ym, 1, 4), CAST(substr(ym, 1, 4) AS INTEGER), CAST(substr(ym, 5, 2) AS INTEGER),
       code, name, ye, jf, df
FROM mon
UNION ALL
SELECT '2',
       substr(last_ym, 1, 4) ||
         CASE WHEN substr(last_ym, 1, 4) = substr(:as_rq2, 1, 4) AND substr(:as_rq2, 5, 2) <> '12'
              THEN :k_year_to || CAST(substr(:as_rq2, 5, 2) AS INTEGER) || :k_month_end ELSE :k_year END,
       CAST(substr(last_ym, 1, 4) AS INTEGER), 0, code, name, ye, 0, 0
FROM (SELECT code, name, max(ym) AS last_ym, ye FROM mon GROUP BY code, substr(ym, 1, 4))
ORDER BY 5, 1, 3, 4
)sql";

// pr_acr403_01: per unit the opening balance before the first month, debit and credit within the
// months, the closing balance and the number of documents and settlements within the months (a unit
// with any has movement, even when they add up to nothing); only units whose closing balance lies in
// [as_ye1, as_ye2], a null bound leaving its side open.
constexpr std::string_view kAcr403 = R"sql(,
tot AS (
  SELECT m.code,
         sum(CASE WHEN m.rq < opt.d1 THEN m.df - m.jf ELSE 0 END) AS qc,
         sum(CASE WHEN m.rq > opt.d1 THEN m.jf ELSE 0 END) AS jf,
         sum(CASE WHEN m.rq > opt.d1 THEN m.df ELSE 0 END) AS df,
         count(CASE WHEN m.rq > opt.d1 THEN 1 END) AS n
  FROM mv m, opt GROUP BY m.code),
bal AS (
  SELECT u.code, u.name, coalesce(t.qc, 0) AS qc, coalesce(t.jf, 0) AS jf, coalesce(t.df, 0) AS df,
         coalesce(t.n, 0) AS n
  FROM units u LEFT JOIN tot t ON t.code = u.code)
SELECT code AS cdwdm, name AS cdwmc, jf AS njfje, df AS ndfje, qc + df - jf AS nqmye, qc AS nqcye,
       n AS nfsbs
FROM bal
WHERE (:as_ye1 IS NULL OR qc + df - jf >= :as_ye1) AND (:as_ye2 IS NULL OR qc + df - jf <= :as_ye2)
ORDER BY code
)sql";

// pr_acr404_01: per unit a block: the opening row (csx '0', the opening balance in nqmye), the
// movements within the months in date order (csx '1' documents, '2' settlements; ljdbs tells the
// same as a number) and a closing row (csx '9', no amounts, dated the last day of the last month;
// 9999-12 has no month after it to count back from). nqmye is the running balance.
constexpr std::string_view kAcr404 = R"sql(,
tot AS (SELECT m.code, sum(m.df - m.jf) AS qc FROM mv m, opt WHERE m.rq < opt.d1 GROUP BY m.code),
lines(code, name, k, csx, rq, cdwdm, ljdbs, id, cdjh, cdydjbh, czymc, jf, df, qc) AS (
  SELECT u.code, u.name, 0, '0', substr(opt.d1, 1, 8) || '01 00:00:00', '', 0, 0, '', '', :k_open,
         0, 0, coalesce(t.qc, 0)
  FROM units u CROSS JOIN opt LEFT JOIN tot t ON t.code = u.code
  UNION ALL
  SELECT m.code, u.name, 1, CAST(m.kind AS TEXT), m.rq, m.cdwdm, m.kind, m.id, m.cdjh, m.cdydjbh,
         m.czymc, m.jf, m.df, 0
  FROM mv m JOIN units u ON u.code = m.code, opt
  WHERE m.rq > opt.d1
  UNION ALL
  SELECT u.code, u.name, 2, '9',
         coalesce(date(substr(opt.d2, 1, 8) || '01', '+1 month', '-1 day'), '9999-12-31') || ' 00:00:00',
         '', 0, 0, '', '', :k_close, 0, 0, 0
  FROM units u CROSS JOIN opt)
SELECT csx, code AS cdm, name AS cmc, rq AS drq, cdwdm, cdjh, cdydjbh, czymc, jf AS njfje, df AS ndfje,
       sum(qc + df - jf) OVER (PARTITION BY code ORDER BY k, rq, ljdbs, id ROWS UNBOUNDED PRECEDING) AS nqmye,
       ljdbs
FROM lines
ORDER BY code, k, rq, ljdbs, id
)sql";

using Marks = std::initializer_list<std::pair<std::string_view, std::string_view>>;

std::string replaced(std::string_view sql, Marks marks) {
    std::string out(sql);
    for (auto [mark, with] : marks) {
        for (std::size_t at; (at = out.find(mark)) != std::string::npos;) out.replace(at, mark.size(), with);
    }
    return out;
}

std::string form401(std::string_view supplier, std::string_view number, std::string_view date,
                    bool joined = true, std::string_view preparer = kAcr401Preparer) {
    return replaced(kAcr401, {{"@SUPPLIER@", supplier},
                              {"@NUMBER@", number},
                              {"@DATE@", date},
                              {"@PREPARER@", preparer},
                              {"@NAMES@", joined ? kAcr401Names : ""},
                              {"@JOINS@", joined ? kAcr401Joins : ""}});
}

// A per-unit procedure: the units, their movements with the settlements reached as `settled`
// says, and the body.
std::string withAmounts(std::string_view sql) {
    return replaced(sql, {{"@D.NJE@", storedAmount("d.nje")},
                          {"@S.NJFJE@", storedAmount("s.njfje")},
                          {"@S.NDFJE@", storedAmount("s.ndfje")}});
}

std::string unitForm(std::string_view settled, std::string_view body) {
    return std::string(kUnits) +
           withAmounts(replaced(kMoves, {{"@SETTLED@", settled}, {"@OWNER@", ownsItsSettlements()}})) +
           std::string(body);
}

// A text range that selects everything: from "" or blanks up to a 0xFE.. open bound.
bool openRange(const Params& bound, std::string_view lo, std::string_view hi) {
    const Value* a = boundArgument(bound, lo);
    const Value* b = boundArgument(bound, hi);
    if (!a || !b || !a->isText() || !b->isText()) return false;
    return trim(a->text()).empty() && !b->text().empty() && static_cast<unsigned char>(b->text()[0]) >= 0xFE;
}

// Without statistics on values the planner cannot tell a narrow range from an open one; the
// clustering key (side, supplier, date) serves supplier ranges and open queries, the document
// number index a narrow number range under an open supplier range, the date index a date range.
std::size_t choose401(const Params& bound) {
    if (!openRange(bound, "as_khdm1", "as_khdm2")) return 0;
    if (!openRange(bound, "as_djdm1", "as_djdm2")) return 1;
    const Value* d1 = boundArgument(bound, "as_djrq1");
    const Value* d2 = boundArgument(bound, "as_djrq2");
    const bool datesOpen = d1 && d2 && d1->isText() && d2->isText() && d1->text() <= "1900-01-01 00:00:00" &&
                           d2->text() >= "2079-06-06 00:00:00";
    return datesOpen ? 0 : 2;
}

// Days since 1970-01-01 of a date text, nullopt for another text.
std::optional<long> dayOf(const Value& v) {
    const std::optional<DateTime> d = v.isText() ? DateTime::parse(v.text()) : std::nullopt;
    if (!d) return std::nullopt;
    namespace c = std::chrono;
    const c::year_month_day ymd{c::year(d->year), c::month(static_cast<unsigned>(d->month)),
                                c::day(static_cast<unsigned>(d->day))};
    return static_cast<long>(c::sys_days(ymd).time_since_epoch().count());
}

// Whether a date range holds so large a share of the side's documents (an eighth or more, taken as
// spread evenly between the side's first and last date) that stepping every document in clustering
// order, which gives the rows in the list's order at once, costs less than the date index and a
// sort of what it finds, which gives no row before the last is found.
bool wideDates(Transaction& t, const Params& bound) {
    const Value* side = boundArgument(bound, "as_sfbs");
    const Value* d1 = boundArgument(bound, "as_djrq1");
    const Value* d2 = boundArgument(bound, "as_djrq2");
    if (!side || !d1 || !d2) return false;
    const auto first =
        t.lookup("SELECT min(ddjrq) FROM acpb11c WHERE csfbs = :s", {{"s", *side}}, ValueType::Text);
    const auto last =
        t.lookup("SELECT max(ddjrq) FROM acpb11c WHERE csfbs = :s", {{"s", *side}}, ValueType::Text);
    if (!first || !last) return false;
    const std::optional<long> from = dayOf(*first), to = dayOf(*last), lo = dayOf(*d1), hi = dayOf(*d2);
    if (!from || !to || !lo || !hi) return false;  // hi: the day after the range
    const long span = to.value() + 1 - from.value();
    const long asked = std::min(hi.value(), to.value() + 1) - std::max(lo.value(), from.value());
    return asked * 8 >= span;
}

// Every document of a side, or of a wide date range, is joined in memory (document_list.h): past a
// few thousand rows the joins' four searches per row cost more than reading the look-up tables once.
// Narrower ranges keep the joins.
std::unique_ptr<Cursor> plan401(Transaction& t, const Procedure& proc, const Params& bound,
                                const std::vector<ValueType>& types) {
    const std::size_t form = choose401(bound);
    const bool inMemory =
        openRange(bound, "as_khdm1", "as_khdm2") && (form == 0 || (form == 2 && wideDates(t, bound)));
    if (!inMemory) return t.select(proc.sqlFor(bound), bound, types);
    static const std::string byPattern = form401("", "+", "+", false);
    static const std::string anyone = form401("", "+", "+", false, kAcr401AnyPreparer);
    const Value* preparer = boundArgument(bound, "as_zdr");
    const bool any = preparer && preparer->isText() && preparer->text() == "%";
    return joinDocumentList(t, any ? anyone : byPattern, proc.sqlFor(bound), bound, types);
}

// The settlements of a few units are found from their documents; those of an open unit range in
// document-number order (variant 1).
std::size_t chooseUnits(const Params& bound) {
    return openRange(bound, "as_dm1", "as_dm2") ? 1 : 0;
}

// The ledger and the balance report of an open unit range are summed in memory (unit_totals.h);
// narrower ranges keep the SQL, which reads only what their units own.
template <auto inMemory>
std::unique_ptr<Cursor> planUnits(Transaction& t, const Procedure& proc, const Params& bound,
                                  const std::vector<ValueType>& types) {
    if (chooseUnits(bound) == 0) return t.select(proc.sqlFor(bound), bound, types);
    return inMemory(t, kUnits, proc.sqlFor(bound), bound, types);
}

// A kind of the shared table; every labelled row of a body is one.
const RowKind& rowKind(std::string_view procedure, std::string_view csx) {
    const RowKind* kind = findRowKind(procedure, csx);
    if (!kind) std::abort();
    return *kind;
}

std::vector<Procedure> build() {
    const Params unitClass{{"k_class", gbk("供应商分类")}, {"k_unclassified", gbk("未分类")}};
    const RowKind& yearRow = rowKind("pr_acr402_01", "2");
    // Each procedure's constants: the unit kinds' and its own labels.
    auto withUnits = [&unitClass](Params own) {
        own.insert(own.begin(), unitClass.begin(), unitClass.end());
        return own;
    };
    const Params ledgerConstants = withUnits({{"k_open", gbk(rowKind("pr_acr402_01", "0").label)},
                                              {"k_year", gbk(yearRow.label)},
                                              {"k_year_to", gbk(yearRow.beforeMonth)},
                                              {"k_month_end", gbk(yearRow.afterMonth)}});
    const Params detailConstants = withUnits({{"k_open", gbk(rowKind("pr_acr404_01", "0").label)},
                                              {"k_close", gbk(rowKind("pr_acr404_01", "9").label)}});
    auto signature = [](std::string_view name) {
        const ProcedureSignature* sig = findSignature(name);
        if (!sig) std::abort();  // every body here has a signature in the shared list
        return sig;
    };
    std::vector<Procedure> list;
    list.push_back({signature("pr_acr401_01"),
                    form401("", "+", "+"),
                    {},
                    {form401("+", "", "+"), form401("+", "+", "")},
                    choose401,
                    plan401});
    for (auto [name, body, constants, plan] :
         {std::tuple{"pr_acr402_01", kAcr402, ledgerConstants, &planUnits<ledgerInMemory>},
          {"pr_acr403_01", kAcr403, unitClass, &planUnits<balanceInMemory>}})
        list.push_back({signature(name),
                        unitForm(kSettledByUnit, body),
                        constants,
                        {unitForm(kSettledByNumber, body)},
                        chooseUnits,
                        plan});
    list.push_back({signature("pr_acr404_01"),
                    std::string(kUnits) +
                        withAmounts(replaced(kMovesInDetail, {{"@OWNER@", ownsItsSettlements()}})) +
                        std::string(kAcr404),
                    detailConstants,
                    {},
                    nullptr});
    return list;
}

// The start of the day after `d`. 9999-12-31 has none in the calendar the dates keep; its
// "24:00:00" (the end of that day) sorts after every time of it all the same.
std::string dayAfter(DateTime d) {
    if (DateTime::isValidDate(d.year, d.month, d.day + 1)) {
        ++d.day;
    } else if (d.month < 12) {
        ++d.month;
        d.day = 1;
    } else if (d.year < 9999) {
        ++d.year;
        d.month = d.day = 1;
    } else {
        return "9999-12-31 24:00:00";
    }
    return d.date().iso();
}

// Date bounds as the stored date-times compare: a range from the start of its first day up to, not
// including, the start of the day after its last, so every instant of the last day counts.
bool shape(const ProcedureParam& p, Value& v) {
    if (p.kind == ParamKind::DayStart) v = v.dateTime().date().iso();
    if (p.kind == ParamKind::DayEnd) v = dayAfter(v.dateTime());
    return true;
}

}  // namespace

const std::vector<Procedure>& procedures() {
    static const std::vector<Procedure> list = build();
    return list;
}

const Procedure* findProcedure(std::string_view name) {
    // One statement per procedure here: any ";n" names it.
    const ProcedureSignature* sig = findSignature(bareName(name));
    for (const auto& p : procedures()) {
        if (p.signature == sig) return &p;
    }
    return nullptr;
}

GbkText prepareArguments(const Procedure& proc, const Params& given, Params& out) {
    out.clear();
    std::vector<Value> values;
    if (GbkText err = matchArguments(*proc.signature, given, shape, values); !err.empty()) return err;
    for (std::size_t i = 0; i < values.size(); ++i)
        out.push_back({proc.signature->params[i].name, std::move(values[i])});
    out.insert(out.end(), proc.constants.begin(), proc.constants.end());
    return {};
}

}  // namespace acp::db
