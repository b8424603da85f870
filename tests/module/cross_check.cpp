/*
 * Gives the cross-checks their two comparable sides: random books written for a seed, and rows
 * turned into text lines, once from a window's control and once from the reference model. A Books
 * object writes its file, loads the model from it and draws the criteria; opening a window then
 * starts a fresh session on the same file. The paired line builders must list the same fields in
 * the same order, since the tests compare their output as plain text. Printed pages are read back
 * by position into rows keyed by column label, and printed figures are parsed to hundredths or
 * percent.
 */
#include "tests/module/cross_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "host/runtime/dataview/page_model.h"
#include "host/runtime/text.h"
#include "tests/module/random_books.h"

namespace acp::testing_module {

using namespace reference;

// The list is built on the first call and kept in a static, so the returned reference stays valid.
// It holds 1 to 24 and the four seeds just above kLargeSeeds.
const std::vector<std::uint64_t>& crossCheckSeeds() {
    static const std::vector<std::uint64_t> seeds = [] {
        std::vector<std::uint64_t> s;
        for (std::uint64_t seed = 1; seed <= 24; ++seed) s.push_back(seed);
        for (std::uint64_t seed = kLargeSeeds + 1; seed <= kLargeSeeds + 4; ++seed) s.push_back(seed);
        return s;
    }();
    return seeds;
}

std::string Tally::report(const char* what) const {
    return std::string(what) + ": " + std::to_string(seeds) + " seeds, " + std::to_string(rows) + " rows, " +
           std::to_string(identities) + " identities checked";
}

Criteria criteriaOf(std::uint64_t seed) {
    // A last month from 2025/01 to 2026/12 (a December one seed in four), a first month from three
    // months to two years before it, never before the books' first.
    const int last = 12 + static_cast<int>(seed * 7 % 24);  // months after 2024/01
    // A seed divisible by four moves to December of the year already drawn: seed 4 gives last =
    // 16, then 12 + 11 = 23, which is 2025/12.
    const int lastMonth = seed % 4 == 0 ? (last / 12) * 12 + 11 : last;
    // Seed 1 has lastMonth 19 (2025/08) and goes back 2 + 5 months to 12 (2025/01). The max keeps
    // the index from going below 0, which is 2024/01.
    const int firstMonth = std::max(0, lastMonth - 2 - static_cast<int>(seed * 5 % 22));
    auto month = [](int m) {
        const int mm = m % 12 + 1;
        return std::to_string(2024 + m / 12) + (mm < 10 ? "0" : "") + std::to_string(mm);
    };
    Criteria c{month(firstMonth), month(lastMonth), {}, {}, {}};
    // The as-of date is the day before the first of the following month, so no month lengths are
    // needed here. For 202512 the index 24 rolls over to 202601, and the day before 2026-01-01 is
    // 2025-12-31.
    const std::string next = month(lastMonth + 1);
    c.asOf = dayText(dayNumber(next.substr(0, 4) + "-" + next.substr(4, 2) + "-01") - 1);
    return c;
}

std::string monthBox(const std::string& month) {
    return month.substr(0, 4) + "/" + month.substr(4, 2);
}

// Cuts by fixed positions, so "2025-08-31" becomes "2025/08/31". A text shorter than eight
// characters makes substr throw.
std::string dateBox(const std::string& day) {
    return day.substr(0, 4) + "/" + day.substr(5, 2) + "/" + day.substr(8, 2);
}

// The step is looked up when a modal window appears, so a test may set or replace steps after
// construction. A class without a step gets no answer here. The handler captures this, so the
// presenter must stay where it was built.
CheckPresenter::CheckPresenter() {
    onModal = [this](Window& w) {
        auto step = steps.find(w.className());
        if (step != steps.end()) step->second(w);
    };
}

bool CheckPresenter::print(DataView& view, bool) {
    PageSetup setup;
    // A fixed print date keeps the printed pages independent of the clock.
    setup.printDate = "2027-01-04 12:00:00";
    const PageModel model = view.pages(setup);
    Paper paper{view.dataObject(), {}};
    // Pages are numbered from 1, and they are copied out because the model is gone when this
    // method returns.
    for (int p = 1; p <= model.pageCount(); ++p) paper.pages.push_back(model.page(p));
    papers.push_back(std::move(paper));
    return true;
}

namespace {

// A file of the test's own: ctest runs each test in a process of its own, at once.
std::string booksPath(std::uint64_t seed) {
    // The path is made of the test's name and the seed, so two Books of the same seed within one
    // test would share a file. Outside a running test there is no test info and the name falls
    // back to "books".
    const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "module_tests";
    std::filesystem::create_directories(dir);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info ? info->name() : "books";
    return (dir / ("books." + name + "." + std::to_string(seed) + ".sqlite")).string();
}

// Writes the books and hands the path back, so that writing can happen inside the constructor's
// initializer list before load reads the file.
const std::string& written(const std::string& path, std::uint64_t seed) {
    writeRandomBooks(path, seed);
    return path;
}

}  // namespace

// Members are initialized in the order the class declares them, so path is ready before model uses
// it. Moving path below model in the class would break this.
Books::Books(std::uint64_t s)
    : seed(s), path(booksPath(s)), model(load(written(path, s))), criteria(criteriaOf(s)) {}

Books::~Books() {
    // The host goes first so that the session has ended before its file is removed; left to the
    // member destructors, it would outlive this body.
    host_.reset();
    // The variable's presence is what counts: even an empty value keeps the file.
    if (!std::getenv("ACP_KEEP_BOOKS")) std::filesystem::remove(path);
}

// Replacing the host destroys the previous one, so references to its session and windows are dead
// after this call.
Session& Books::session() {
    host_ = std::make_unique<InProcessHost>();
    Session& s = host_->start(path, presenter);
    if (started) started(s);
    return s;
}

// Throws instead of asserting because it has to return a reference. As it goes through session(),
// a window from an earlier call must not be used afterwards.
Window& Books::open(const std::string& window) {
    Window* w = session().open(window);
    if (!w) throw std::runtime_error(window + " did not open");
    return *w;
}

std::string cents(Cents c) {
    return std::to_string(c);
}

// Brings a control's value to the same text as the model's hundredths: decimal 12.5 gives "1250"
// and whole number 7 gives "700". Null stays distinct from 0, and any other type gives a text that
// equals no amount.
std::string cents(const Value& v) {
    if (v.isNull()) return "null";
    if (v.isDecimal()) return std::to_string(v.decimal().rescaledHalfAwayOrOverflow(2).units());
    if (v.isLong()) return std::to_string(v.integer() * 100);
    return "not an amount";
}

// Rounding to a millionth before comparing as text hides floating-point noise: 1/3 gives "333333"
// and 0.25 gives "250000". No rate is "", which differs from a rate of 0, "0".
std::string rate(std::optional<double> r) {
    if (!r) return "";
    return std::to_string(std::llround(*r * 1e6));
}

namespace {

// Null is written as a word so that it does not compare equal to an empty text.
std::string text(const DataView& v, long row, const char* column) {
    return v.getItemString(row, column).value_or("null");
}

std::string amount(const DataView& v, long row, const char* column) {
    return cents(v.getItem(row, column));
}

// A value of another type is reported as "not whole" rather than converted, so a column of the
// wrong type shows up as a difference.
std::string whole(const DataView& v, long row, const char* column) {
    const Value value = v.getItem(row, column);
    return value.isNull() ? "null" : value.isLong() ? std::to_string(value.integer()) : "not whole";
}

std::string date(const DataView& v, long row, const char* column) {
    const auto d = v.getItemDateTime(row, column);
    return d ? d->iso() : "null";
}

// Runs over the rows the view currently holds, numbered from 1, in their current order. The same
// builder therefore serves after a sort or under a filter.
template <typename Row>
Lines each(const DataView& v, Row&& row) {
    Lines out;
    for (long r = 1; r <= v.rowCount(); ++r) out.push_back(row(r));
    return out;
}

std::string join(std::initializer_list<std::string> parts) {
    std::string out;
    // The bar is added once something has been written: {"a", "", "b"} gives "a||b", while empty
    // leading parts leave no bar.
    for (const std::string& p : parts) out += (out.empty() ? "" : "|") + p;
    return out;
}

std::string optional(const std::optional<Cents>& c) {
    return c ? cents(*c) : "null";
}

// No ratio exists for a zero divisor; rate() then turns the missing value into "".
std::optional<double> ratio(Cents a, Cents b) {
    if (b == 0) return std::nullopt;
    return static_cast<double>(a) / static_cast<double>(b);
}

}  // namespace

// The field order here must match the model overload below; a field added to one has to be added
// to the other. The same holds for the other pairs.
Lines documentLines(const DataView& v) {
    return each(v, [&](long r) {
        return join({whole(v, r, "id"), text(v, r, "cdjh"), date(v, r, "ddjrq"), text(v, r, "cdwdm"),
                     text(v, r, "ckhmc"), amount(v, r, "nje"), amount(v, r, "nye")});
    });
}

Lines documentLines(const std::vector<ListedDocument>& rows) {
    Lines out;
    for (const auto& d : rows)
        out.push_back(join({std::to_string(d.id), d.cdjh, d.ddjrq, d.cdwdm, d.supplierName.value_or("null"),
                            cents(d.nje), cents(d.nye)}));
    return out;
}

// The screen ledger's figures: the row's own (its year column's text too), its running sums and both
// rates.
Lines ledgerLines(const DataView& v) {
    return each(v, [&](long r) {
        return join({text(v, r, "cdwdm"), text(v, r, "csx"), whole(v, r, "njzn"), whole(v, r, "njzy"),
                     text(v, r, "njzn1"), amount(v, r, "nqmye"), amount(v, r, "njfje"), amount(v, r, "ndfje"),
                     amount(v, r, "njfjehj"), amount(v, r, "ndfjehj"), rate(v.getItemNumber(r, "compute_2")),
                     rate(v.getItemNumber(r, "compute_3"))});
    });
}

Lines ledgerLines(const std::vector<LedgerRow>& rows) {
    Lines out;
    for (const auto& l : rows) {
        // The yearly rate is 0, not missing, outside rows of kind "1" and where no credit has
        // accrued, unlike the row's own rate, which is missing for zero credit. A debit so far of
        // 5000 against a credit of 20000 gives 0.25. The dereference is sound because zero credit
        // is handled first.
        const std::optional<double> yearly = l.csx != "1"         ? 0.0
                                             : l.creditSoFar == 0 ? 0.0
                                                                  : *ratio(l.debitSoFar, l.creditSoFar);
        out.push_back(join({l.unit, l.csx, std::to_string(l.year), std::to_string(l.month), l.label,
                            cents(l.balance), cents(l.debit), cents(l.credit), cents(l.debitSoFar),
                            cents(l.creditSoFar), rate(ratio(l.debit, l.credit)), rate(yearly)}));
    }
    return out;
}

Lines balanceLines(const DataView& v) {
    return each(v, [&](long r) {
        return join({text(v, r, "cdwdm"), text(v, r, "cdwmc"), amount(v, r, "nqcye"), amount(v, r, "njfje"),
                     amount(v, r, "ndfje"), amount(v, r, "nqmye")});
    });
}

Lines balanceLines(const std::vector<BalanceRow>& rows) {
    Lines out;
    for (const auto& b : rows)
        out.push_back(
            join({b.unit, b.name, cents(b.opening), cents(b.debit), cents(b.credit), cents(b.closing)}));
    return out;
}

// A line's date only where it is a movement's own.
Lines detailLines(const DataView& v) {
    return each(v, [&](long r) {
        const std::string csx = text(v, r, "csx");
        return join({csx, csx == "1" || csx == "2" ? date(v, r, "drq") : "", amount(v, r, "njfje"),
                     amount(v, r, "ndfje"), amount(v, r, "nqmye")});
    });
}

// The date is blanked by the same test on csx as in the view's overload, so other kinds of line
// compare equal whatever date they carry.
Lines detailLines(const std::vector<DetailLine>& rows) {
    Lines out;
    for (const auto& l : rows)
        out.push_back(join({l.csx, l.csx == "1" || l.csx == "2" ? l.date : "", cents(l.debit),
                            cents(l.credit), cents(l.balance)}));
    return out;
}

Lines agingLines(const DataView& v) {
    return each(v, [&](long r) {
        std::string line = join({text(v, r, "cdwdm"), text(v, r, "cdwmc"), amount(v, r, "nye")});
        // Band columns are numbered from 1, so nye1 lines up with the first entry of the model's
        // bands.
        for (int band = 1; band <= kBands; ++band)
            line += "|" + amount(v, r, ("nye" + std::to_string(band)).c_str());
        return line;
    });
}

Lines agingLines(const std::vector<AgingRow>& rows) {
    Lines out;
    for (const auto& a : rows) {
        std::string line = join({a.unit, a.name, cents(a.total)});
        for (Cents band : a.bands) line += "|" + cents(band);
        out.push_back(line);
    }
    return out;
}

Lines findingLines(const DataView& v) {
    return each(v, [&](long r) {
        return join({text(v, r, "cgz"), text(v, r, "cdjh"), date(v, r, "ddjrq"), text(v, r, "cdwdm"),
                     amount(v, r, "nje"), amount(v, r, "nye"), amount(v, r, "njsye"), amount(v, r, "ncy"),
                     whole(v, r, "npzid"), whole(v, r, "ndjs"), text(v, r, "cdm"), date(v, r, "dssrq")});
    });
}

// Dates missing in the model are empty strings, while the view's are null; both are written as
// "null" here, as are absent amounts and counts.
Lines findingLines(const std::vector<Finding>& rows) {
    Lines out;
    for (const auto& f : rows)
        out.push_back(join({f.rule, f.cdjh, f.date.empty() ? "null" : f.date, f.cdwdm, optional(f.amount),
                            optional(f.stored), optional(f.computed), optional(f.difference),
                            f.voucher ? std::to_string(*f.voucher) : "null",
                            f.count ? std::to_string(*f.count) : "null", f.code,
                            f.documentDate.empty() ? "null" : f.documentDate}));
    return out;
}

Lines reconciliationLines(const DataView& v) {
    return each(v, [&](long r) {
        return join({text(v, r, "cgz"), text(v, r, "cdjh"), date(v, r, "ddjrq"), text(v, r, "cdwdm"),
                     whole(v, r, "npzid"), text(v, r, "ckmdm"), amount(v, r, "nje"), amount(v, r, "nzz"),
                     amount(v, r, "ncy")});
    });
}

// The row's amount is present in every model row, but the ledger figure and the share may be
// absent and then read "null".
Lines reconciliationLines(const std::vector<ReconciliationRow>& rows) {
    Lines out;
    for (const auto& r : rows)
        out.push_back(join({r.rule, r.cdjh, r.date.empty() ? "null" : r.date, r.cdwdm,
                            r.voucher ? std::to_string(*r.voucher) : "null", r.ckmdm, cents(r.amount),
                            optional(r.ledger), optional(r.share)}));
    return out;
}

Lines statementLines(const DataView& v) {
    return each(v, [&](long r) {
        const std::string csx = text(v, r, "csx");
        return join({text(v, r, "cdm"), csx, csx == "1" || csx == "2" ? date(v, r, "drq") : "",
                     text(v, r, "cdjh"), amount(v, r, "njfje"), amount(v, r, "ndfje"),
                     amount(v, r, "nqmye")});
    });
}

// The model's detail rows belong to one supplier and the code is not taken from them, so the
// caller passes it to be put in front.
Lines statementLines(const std::string& supplier, const std::vector<DetailLine>& rows) {
    Lines out;
    for (const auto& l : rows)
        out.push_back(join({supplier, l.csx, l.csx == "1" || l.csx == "2" ? l.date : "", l.number,
                            cents(l.debit), cents(l.credit), cents(l.balance)}));
    return out;
}

Lines sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Both lists are sorted because set_difference requires it. Repeated rows count: a line shown
// twice but expected once is listed once under "shown". If neither side has a line of its own,
// only the order can differ.
std::string difference(const Lines& got, const Lines& expected) {
    const Lines a = sorted(got), b = sorted(expected);
    Lines onlyGot, onlyExpected;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyGot));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyExpected));
    std::string out =
        std::to_string(got.size()) + " rows against " + std::to_string(expected.size()) + " expected";
    if (onlyGot.empty() && onlyExpected.empty()) out += ", the same rows in another order";
    for (std::size_t i = 0; i < std::min<std::size_t>(onlyGot.size(), 4); ++i)
        out += "\n  shown:    " + utf8(onlyGot[i]);
    for (std::size_t i = 0; i < std::min<std::size_t>(onlyExpected.size(), 4); ++i)
        out += "\n  expected: " + utf8(onlyExpected[i]);
    return out;
}

std::vector<PrintedRow> printedRows(const CheckPresenter::Paper& paper) {
    std::vector<PrintedRow> rows;
    for (const Page& page : paper.pages) {
        // The column labels are the centred texts of the first line with more than two of them.
        std::map<double, std::vector<const PageText*>> lines;
        // Texts are grouped into lines by exactly equal y, and the map then yields the lines in
        // ascending y.
        for (const PageText& t : page.texts) lines[t.y].push_back(&t);
        // Labels are looked up anew on each page. If none are found, columns stays empty, no text
        // matches a column, and the page yields no rows.
        double labelsAt = -1;
        std::map<double, std::string> columns;  // x -> label
        for (const auto& [y, texts] : lines) {
            int centred = 0;
            for (const PageText* t : texts) centred += t->align == Align::Center;
            if (centred > 2 && texts.size() > 2) {
                labelsAt = y;
                for (const PageText* t : texts) columns[t->x] = t->text;
                break;
            }
        }
        for (const auto& [y, texts] : lines) {
            if (y <= labelsAt) continue;
            PrintedRow row;
            bool detail = true;
            for (const PageText* t : texts) {
                // A cell belongs to the label with exactly the same x. One text without a label
                // above it, or one of the summary and footer words, rules out the whole line.
                auto column = columns.find(t->x);
                if (column == columns.end() || t->text == gbk("合计") ||
                    t->text.starts_with(gbk("打印日期")) || t->text.starts_with(gbk("记录数")))
                    detail = false;
                else
                    row[column->second] = t->text;
            }
            if (detail) rows.push_back(std::move(row));
        }
    }
    return rows;
}

// "-1,234.56" loses its comma and point and becomes -123456; ".00" becomes 0. A text without a
// point before its last two characters, such as "1,234", gives nullopt.
std::optional<Cents> printedCents(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::string digits;
    for (char ch : text)
        if (ch != ',' && ch != '.') digits += ch;
    // The size is tested first because size() - 3 would wrap around on a shorter text.
    if (text.size() < 3 || text[text.size() - 3] != '.') return std::nullopt;
    if (digits.empty() || digits == "-") return 0;
    return std::stoll(digits);
}

// The percent sign is required: "12.34%" gives 12.34, and a text without it counts as no rate.
std::optional<double> printedPercent(const std::string& text) {
    if (text.empty() || text.back() != '%') return std::nullopt;
    return std::stod(text.substr(0, text.size() - 1));
}

}  // namespace acp::testing_module
