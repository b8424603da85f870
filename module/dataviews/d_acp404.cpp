// The aged payables' views: per supplier or per supplier class the open balance at the end of an
// as-of date and its split into six age bands, on screen and in print, and the open documents of one
// band. Plain SELECTs over the documents and settlements, the same on every backend: the as-of date
// and the bands arrive as dates (:as_rq0 the day after the as-of date, :as_rq1 .. :as_rq5 the first
// day of bands 1 to 5; a null :as_rq0 leaves no end), so the SQL only compares dates.
#include <string>
#include <string_view>

#include "host/db/planned_selects.h"
#include "host/db/result_layouts.h"
#include "host/runtime/dataview/builders.h"
#include "host/runtime/transaction.h"
#include "module/dataviews/dataviews.h"
#include "module/dataviews/layout_parts.h"
#include "module/dataviews/open_amount.h"
#include "module/dataviews/supplier_class.h"
#include "module/dataviews/view_patterns.h"

namespace acp {

namespace {

using namespace viewdef;

// `date` before :as_rq<i>. :as_rq0, the day after the as-of date, is null when no day follows it:
// then every date is before it.
std::string before(const std::string& date, int i) {
    const std::string bound = ":as_rq" + std::to_string(i);
    if (i == 0) return "(" + bound + " IS NULL OR " + date + " < " + bound + ")";
    return date + " < " + bound;
}

// Band i (1..5) is dated from :as_rq<i> to before :as_rq<i-1>, band 6 before :as_rq5; "band" 0, the
// whole balance, before :as_rq0.
std::string bandCondition(int band, const std::string& date) {
    const std::string to = before(date, band == 6 ? 5 : band == 0 ? 0 : band - 1);
    if (band == 0 || band == 6) return to;
    return date + " >= :as_rq" + std::to_string(band) + " AND " + to;
}

// The sums of `amount` per unit: in all and per band of the date `agedOn`. The dates sit in the
// sums, not in a WHERE clause, so that no plan reads the documents by date.
std::string bandSums(const std::string& amount, const std::string& agedOn) {
    std::string sums;
    for (int band = 0; band <= 6; ++band)
        sums += std::string(band ? ", " : "") + "sum(CASE WHEN " + bandCondition(band, agedOn) + " THEN " +
                amount + " ELSE 0 END) AS nye" + (band ? std::to_string(band) : std::string());
    return sums;
}

// A settlement ages with its document. One made up to the as-of date for a document dated after it
// (a prepayment) has no document to age with yet: it stands in the band of its own date, as an
// advance of that age, so that every unit's aged total is its balance at the as-of date.
const std::string kSettlementAgedOn = "CASE WHEN " + before("d.ddjrq", 0) + " THEN d.ddjrq ELSE s.djzrq END";

// How a report reaches its units from a document d.
struct UnitKind {
    std::string units;      // SELECT of the code and name of every unit of the range
    std::string suppliers;  // SELECT of each supplier the range counts and its unit; "" where each
                            // unit is the supplier of its code
    std::string code;       // a document's unit
    std::string joined;     // what the code needs besides acpb11c d ("" or " CROSS JOIN ...")
    std::string inRange;    // keeps the documents of the range's units
};

// Every unit of the range with the open amounts of its documents dated up to the as-of date, in all
// and per band; a unit without documents shows zeros. A document's open amount is its amount (a
// credit) plus the credits less the debits of its valid settlements up to the as-of date, so the
// documents and the settlements are summed apart and added per unit. The documents are read in unit
// order. With a `tag` (planned_selects.h) the embedded backend sums the rows in memory; the SQL
// then reads the settlements of the side in document-number order, each finding its document in
// the number index in the same order (CROSS JOIN keeps that order), so the cost stays linear in the
// size of the data: for many units. Without one the planner goes from the range's documents to
// their settlements: for a few.
std::string agingSelect(const UnitKind& k, std::string_view tag) {
    std::string columns = "u.code AS cdwdm, u.name AS cdwmc, coalesce(a.nye, 0) AS nye";
    std::string totals = "p.code, sum(p.nye) AS nye";
    for (int band = 1; band <= 6; ++band) {
        const std::string n = "nye" + std::to_string(band);
        columns += ", coalesce(a." + n + ", 0) AS " + n;
        totals += ", sum(p." + n + ") AS " + n;
    }
    const std::string with = "WITH units(code, name) AS (" + k.units + ")" +
                             (k.suppliers.empty() ? "" : ", sup(cgysdm, code) AS (" + k.suppliers + ")");
    const std::string documents = "SELECT " + k.code + " AS code, " +
                                  bandSums(storedAmount("d.nje"), "d.ddjrq") + " FROM acpb11c d" + k.joined +
                                  " WHERE d.csfbs = '2' AND " + k.inRange + " GROUP BY " + k.code;
    const std::string settlements =
        "SELECT " + k.code + ", " +
        bandSums(storedAmount("s.ndfje") + " - " + storedAmount("s.njfje"), kSettlementAgedOn) +
        " FROM v_acpb02_all s " + (tag.empty() ? "JOIN" : "CROSS JOIN") + " acpb11c d" + k.joined +
        " WHERE s.csfbs = '2' AND s.czcbs = '0' AND " + before("s.djzrq", 0) +
        " AND d.csfbs = s.csfbs AND d.cdjh = s.cdjh AND " + ownsItsSettlements() + " AND " + k.inRange +
        " GROUP BY " + k.code;
    return with + (tag.empty() ? "" : " " + std::string(tag)) + " SELECT " + columns +
           " FROM units u LEFT JOIN (SELECT " + totals + " FROM (" + documents + " UNION ALL " + settlements +
           ") p GROUP BY p.code) a ON a.code = u.code ORDER BY u.code";
}

std::vector<ArgDef> agingArgs() {
    std::vector<ArgDef> args = {{"as_dm1", ValueType::Text}, {"as_dm2", ValueType::Text}};
    for (int i = 0; i <= 5; ++i) args.push_back({"as_rq" + std::to_string(i), ValueType::DateTime});
    return args;
}

// The screen and print views take the same columns in the same order, so they can share rows, and
// both unit kinds give that layout.
std::vector<ColumnDef> agingColumns() {
    return db::resultColumns(db::kAgingResult);
}

// The bands' headings here are the default bands'; the window sets those of the bands it shows.
std::vector<DetailItem> agingDetail(const char* amountPattern) {
    std::vector<DetailItem> items = {item("单位代码", "cdwdm"), item("单位名称", "cdwmc"),
                                     item("余额", "nye", Align::Right, amountPattern)};
    const char* headings[] = {"0-30天", "31-60天", "61-90天", "91-180天", "181-365天", "365天以上"};
    for (int band = 1; band <= 6; ++band)
        items.push_back(item(headings[band - 1], "nye" + std::to_string(band), Align::Right, amountPattern));
    return items;
}

std::vector<BandObject> agingTotals(const char* amountPattern) {
    std::vector<BandObject> totals = {
        label("t_hj", "合计"), compute("compute_1", "sum(nye for all)", "nye", Align::Right, amountPattern)};
    for (int band = 1; band <= 6; ++band) {
        const std::string n = "nye" + std::to_string(band);
        totals.push_back(compute("compute_" + std::to_string(band + 1), "sum(" + n + " for all)", n,
                                 Align::Right, amountPattern));
    }
    return totals;
}

ViewDef agingView(std::string name, std::string retrieval) {
    ViewDef v;
    v.name = std::move(name);
    v.retrievalKind = RetrievalKind::Select;
    v.retrieval = std::move(retrieval);
    v.args = agingArgs();
    v.columns = agingColumns();
    v.detail = agingDetail(kScreenAmount);
    // Seven amounts side by side: each at least as wide as tens of millions need (a wider amount on
    // the first screen or a wider total, in bold, widens its column), so a screen as wide as the
    // main window shows the oldest band whole.
    for (DetailItem& amount : v.detail)
        if (amount.align == Align::Right) amount.width = 11;
    v.footer = {compute("compute_8", "'记录数'+currentrow()+'/'+rowcount()")};
    v.summary = agingTotals(kScreenAmount);
    return v;
}

const UnitKind& suppliers() {
    static const UnitKind k{
        "SELECT cgysdm AS code, cgysmc AS name FROM sysc12 WHERE cgysdm BETWEEN :as_dm1 AND :as_dm2", "",
        "d.cdwdm", "", "d.cdwdm BETWEEN :as_dm1 AND :as_dm2"};
    return k;
}

// Suppliers, every one or a wide range.
ViewDef d_acp404_01() {
    return agingView("d_acp404_01", agingSelect(suppliers(), db::kAgedBySupplierTag));
}

// Supplier classes (supplier_class.h): a class's documents lie anywhere in the supplier order.
ViewDef d_acp404_02() {
    const UnitKind classes{classUnits(),
                           "SELECT g.cgysdm, g.cls FROM (SELECT g.cgysdm, " + classOfSupplier("g") +
                               " AS cls FROM sysc12 g) g WHERE g.cls BETWEEN :as_dm1 AND :as_dm2",
                           "g.code", " CROSS JOIN sup g", "g.cgysdm = d.cdwdm"};
    return agingView("d_acp404_02", agingSelect(classes, db::kAgedByClassTag));
}

// Suppliers of a range the user narrowed.
ViewDef d_acp404_04() {
    return agingView("d_acp404_04", agingSelect(suppliers(), {}));
}

ViewDef d_acp404_01_print() {
    ViewDef v;
    v.name = "d_acp404_01_print";
    v.columns = agingColumns();
    v.header = {
        reportTitle("应付账款账龄分析表", 20),
        label("t_rq", "截止日期：", "cdwdm", Align::Left, 1),
        textObject("rq", "cdwmc", Align::Left, 1),
        label("t_page", "页号：", "nye5", Align::Right, 1),
        compute("compute_9", "page()+'/'+pageCount()", "nye6", Align::Left, {}, 1),
    };
    v.detail = agingDetail(kPrintAmount);
    v.footer = {compute("compute_8", "'打印日期：'+string(today(),'yyyy/mm/dd hh:mm')")};
    v.summary = agingTotals(kPrintAmount);
    v.ruled = true;
    return v;
}

// The open documents of one band of the units that both code ranges keep (a supplier: its code and
// every class; a class: every code and the class), oldest first. :as_rq1 .. :as_rq2 is the band
// (from, null for no first date, to before, null for no end); :as_rq0 the day after the as-of date.
ViewDef d_acp404_03() {
    ViewDef v;
    v.name = "d_acp404_03";
    v.retrievalKind = RetrievalKind::Select;
    // A document's part in the band: its amount when it is dated in the band up to the as-of date,
    // and its settlements up to the as-of date that age in the band (kSettlementAgedOn): a
    // prepaid document dated after the as-of date shows its advance in the band of the payment.
    const auto inBand = [](const std::string& date) {
        return "(:as_rq1 IS NULL OR " + date + " >= :as_rq1) AND (:as_rq2 IS NULL OR " + date + " < :as_rq2)";
    };
    v.retrieval =
        "SELECT o.id, o.cdjh, o.ddjrq, o.cdwdm, o.cgysmc AS ckhmc, o.ckmdm, o.czymc, o.nje, o.ye AS nye, "
        "0 AS nts FROM (SELECT d.id, d.cdjh, d.ddjrq, d.cdwdm, g.cgysmc, d.ckmdm, d.czymc, d.nje, CASE "
        "WHEN " +
        before("d.ddjrq", 0) + " AND " + inBand("d.ddjrq") + " THEN " + storedAmount("d.nje") +
        " ELSE 0 END + coalesce((SELECT sum(" + storedAmount("s.ndfje") + " - " + storedAmount("s.njfje") +
        ") FROM v_acpb02_all s "
        "WHERE s.csfbs = d.csfbs AND s.cdjh = d.cdjh AND s.czcbs = '0' AND " +
        ownsItsSettlements() + " AND " + before("s.djzrq", 0) + " AND " + inBand(kSettlementAgedOn) +
        "), 0) AS ye FROM sysc12 g JOIN acpb11c d ON d.csfbs = '2' AND d.cdwdm = g.cgysdm "
        "WHERE g.cgysdm BETWEEN :as_dm1 AND :as_dm2 AND " +
        classOfSupplier("g") +
        " BETWEEN :as_lx1 AND :as_lx2) o "
        "WHERE o.ye <> 0 ORDER BY o.cdwdm, o.ddjrq, o.id";
    v.args = {{"as_dm1", ValueType::Text},     {"as_dm2", ValueType::Text},
              {"as_lx1", ValueType::Text},     {"as_lx2", ValueType::Text},
              {"as_rq0", ValueType::DateTime}, {"as_rq1", ValueType::DateTime},
              {"as_rq2", ValueType::DateTime}};
    v.columns = {whole("id"),       text("cdjh", 13),  date("ddjrq"), text("cdwdm", 18), text("ckhmc", 50),
                 text("ckmdm", 15), text("czymc", 40), money("nje"),  money("nye"),      whole("nts")};
    v.detail = {item("单据号", "cdjh"),
                item("单据日期", "ddjrq", Align::Left, kDate),
                item("单位代码", "cdwdm"),
                item("供应商名称", "ckhmc"),
                item("科目代码", "ckmdm"),
                item("金额", "nje", Align::Right, kScreenAmount),
                item("余额", "nye", Align::Right, kScreenAmount),
                item("账龄(天)", "nts", Align::Right),
                item("摘要", "czymc")};
    v.footer = {compute("compute_1", "'记录数'+currentrow()+'/'+rowcount()")};
    v.summary = totals("compute_2", "sum(nje for all)", "compute_3", "sum(nye for all)");
    return v;
}

}  // namespace

Utf8 addAgingViews(Catalog& catalog) {
    for (ViewDef (*make)() : {d_acp404_01, d_acp404_02, d_acp404_04, d_acp404_01_print, d_acp404_03}) {
        if (Utf8 error = catalog.add(make()); !error.empty()) return error;
    }
    return {};
}

}  // namespace acp
