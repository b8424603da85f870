#include "host/runtime/dataview/page_model.h"

#include <algorithm>
#include <cmath>

#include "host/runtime/convert.h"
#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_columns.h"
#include "host/runtime/dataview/view_access.h"

namespace acp {

namespace {

constexpr double kCharMm = 1.9;      // a half-width character of the 9-point font
constexpr double kPointMm = 0.3528;  // one point
// Rows measured for widths from content: enough for the widths of nearly all names, and few
// enough that the first page of a long list costs what a short list's does. They are taken in runs
// of neighbours spread over the list, which memory serves faster than rows far apart.
constexpr long kWidthSample = 1000;
constexpr long kSampleRuns = 10;
constexpr int kNarrowText = 10;  // a Chinese text column this narrow keeps its width

// A centred band object under no column spans the table; any other stands in its column.
bool spansTable(const CompiledObject& o) {
    return o.under < 0 && o.def.align == Align::Center;
}

// How many characters (the air included) a column's longest amount takes: a plain amount column's
// smallest and largest amounts over every row, not only those measured, give its longest figures.
std::vector<double> amountWidths(const DataView& dv, const std::vector<int>& items) {
    const CompiledView& v = *dv.view();
    std::vector<double> widest(items.size(), 0);
    for (std::size_t c = 0; c < items.size(); ++c) {
        const std::string& pattern = v.items[static_cast<std::size_t>(items[c])].def.pattern;
        for (const Value& amount : ViewAccess::amountExtremes(dv, items[c]))
            widest[c] = std::max(widest[c], static_cast<double>(formatValue(amount, pattern).size()) + 1);
    }
    return widest;
}

// Columns too narrow for the totals and labels of the summary under them take what the page has
// left; a total that still does not fit is condensed when drawn.
void widenForSummary(const DataView& dv, const std::vector<int>& items, double room, std::vector<double>& w) {
    double slack = room;
    for (double cw : w) slack -= cw;
    for (const CompiledObject& o : dv.view()->summary) {
        if (slack <= 0) return;
        const auto c = static_cast<std::size_t>(gridColumnOf(items, o.under));
        if (spansTable(o) || c >= w.size()) continue;
        const double need =
            static_cast<double>(ViewAccess::objectText(dv, o, dv.rowCount()).size()) + 1 - w[c];
        if (need <= 0) continue;
        w[c] += std::min(need, slack);
        slack -= std::min(need, slack);
    }
}

// Column widths in characters: the definition's, or its heading's and texts' (a GBK byte is one
// half-width character) fitted into `room` characters; an amount column never narrower than its
// longest amount, and a column under a wider total widened as far as the page allows.
std::vector<double> columnWidths(const DataView& dv, double room) {
    const CompiledView& v = *dv.view();
    const std::vector<int>& items = gridItems(v);
    const std::vector<double> amounts = amountWidths(dv, items);
    std::vector<double> w;
    for (std::size_t c = 0; c < items.size(); ++c)
        w.push_back(std::max<double>(itemWidth(v, items[c]), amounts[c]));
    if (!v.def.widthsFromContent) {
        widenForSummary(dv, items, room, w);
        return w;
    }
    const long rows = dv.rowCount();
    std::vector<long> sample;
    if (rows <= kWidthSample) {
        for (long r = 1; r <= rows; ++r) sample.push_back(r);
    } else {
        for (long k = 0; k < kSampleRuns; ++k)
            for (long r = 1 + k * (rows / kSampleRuns), i = 0; i < kWidthSample / kSampleRuns; ++i)
                sample.push_back(r + i);
    }
    std::vector<double> floor(items.size());
    std::vector<bool> prose(items.size());
    double fixed = 0;
    for (std::size_t c = 0; c < items.size(); ++c) {
        const std::string label = ViewAccess::label(dv, items[c]);
        std::vector<std::size_t> lengths;
        bool chinese = false;
        for (long r : sample) {
            const std::string text = ViewAccess::cellText(dv, items[c], r);
            lengths.push_back(text.size());
            chinese = chinese || std::any_of(text.begin(), text.end(), [](char ch) { return ch & 0x80; });
        }
        std::sort(lengths.begin(), lengths.end());
        floor[c] = static_cast<double>(label.size()) + 1;  // the air beside the rules
        // Names and descriptions give way; numbers, dates, codes and document numbers never do. A
        // name column is as wide as nearly all of its names: a rare long one is condensed instead.
        prose[c] = chinese && (lengths.empty() ? 0 : lengths.back()) + 1 > kNarrowText;
        const std::size_t at = lengths.empty() ? 0
                               : prose[c]      ? (lengths.size() - 1) * 98 / 100
                                               : lengths.size() - 1;
        w[c] = std::max({floor[c], amounts[c], lengths.empty() ? 0 : static_cast<double>(lengths[at]) + 1});
        if (!prose[c]) fixed += w[c];
    }
    // Too wide for the page: the prose columns share what the others leave, the longest giving way
    // first (a common limit for all, never below a heading); a longer text is condensed when painted.
    double share = room - fixed, limit = 0;
    std::vector<double> sorted;
    for (std::size_t c = 0; c < items.size(); ++c)
        if (prose[c]) sorted.push_back(w[c]);
    std::sort(sorted.begin(), sorted.end());
    double below = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        limit = (share - below) / static_cast<double>(sorted.size() - i);
        if (limit <= sorted[i]) break;
        below += sorted[i];
        limit = sorted[i];
    }
    for (std::size_t c = 0; c < items.size(); ++c)
        if (prose[c]) w[c] = std::max(floor[c], std::min(w[c], limit));
    widenForSummary(dv, items, room, w);
    return w;
}

// Geometry shared by every page: column positions and band heights, all zoomed.
struct Layout {
    double z = 1;
    double rowH = 6;
    double left = 10, top = 10, width = 277, bottom = 200;
    std::vector<int> items;
    std::vector<double> x, w;  // per grid column
    std::vector<double> headerRows;
    double headerH = 0, footerH = 0, summaryH = 0;
    int footerRows = 0, summaryRows = 0;

    static int bandRows(const std::vector<CompiledObject>& band) {
        int n = 0;
        for (const auto& o : band) n = std::max(n, o.def.row + 1);
        return n;
    }

    Layout(const DataView& dv, const PageSetup& s, const std::vector<double>& chars) {
        const CompiledView& v = *dv.view();
        z = std::max(0.1, s.zoom / 100.0 * dv.zoom() / 100.0);
        rowH = s.rowHeightMm * z;
        left = s.marginMm;
        top = s.marginMm;
        width = s.widthMm - 2 * s.marginMm;
        bottom = s.heightMm - s.marginMm;
        items = gridItems(v);
        double total = 0;
        for (double c : chars) {
            w.push_back(c * kCharMm * z);
            total += w.back();
        }
        const double fit = total > width ? width / total : 1.0;
        double at = left;
        for (double& cw : w) {
            cw *= fit;
            x.push_back(at);
            at += cw;
        }
        headerRows.assign(static_cast<std::size_t>(bandRows(v.header)), rowH);
        for (const auto& o : v.header)
            if (o.def.fontSize > 0 && !o.def.hidden)
                headerRows[static_cast<std::size_t>(o.def.row)] = std::max(
                    headerRows[static_cast<std::size_t>(o.def.row)], o.def.fontSize * kPointMm * 1.6 * z);
        for (double h : headerRows) headerH += h;
        footerRows = bandRows(v.footer);
        summaryRows = bandRows(v.summary);
        footerH = footerRows * rowH;
        summaryH = summaryRows * rowH;
    }

    double tableWidth() const { return w.empty() ? width : x.back() + w.back() - left; }

    // Where a band object stands: a centred object under no column spans the table.
    void place(const CompiledObject& o, double& ox, double& ow) const {
        if (spansTable(o)) {
            ox = left;
            ow = tableWidth();
            return;
        }
        const auto c = static_cast<std::size_t>(gridColumnOf(items, o.under));
        if (x.empty()) {
            ox = left;
            ow = width;
        } else {
            ox = x[c];
            ow = w[c];
        }
    }

    long rowsPerPage() const {
        const double room = bottom - top - headerH - rowH - footerH - summaryH;
        return std::max(1L, static_cast<long>(std::floor(room / rowH + 1e-9)));
    }
};

void frameRow(Page& p, const Layout& l, double y, double h) {
    const double right = l.left + l.tableWidth();
    p.lines.push_back({l.left, y, right, y});
    p.lines.push_back({l.left, y + h, right, y + h});
    for (double cx : l.x) p.lines.push_back({cx, y, cx, y + h});
    p.lines.push_back({right, y, right, y + h});
}

int fontOf(int size, double z) {
    return std::max(1, static_cast<int>(std::lround((size > 0 ? size : 9) * z)));
}

// A cell stays within its box: condensed as far as its text needs.
PageText& asCell(PageText& t) {
    t.cell = true;
    const double need = textWidthMm(t.text, t.fontSize), room = t.w - 2 * textPadMm(t);
    if (need > room) t.condense = std::max(0.0, room) / need;
    return t;
}

// The objects of a band; those of the summary are cells of the table.
void band(Page& p, const DataView& dv, const Layout& l, const std::vector<CompiledObject>& objects, double y,
          const std::vector<double>& rowHeights, long row, const PageContext& ctx, bool cells = false) {
    std::vector<double> rowY(rowHeights.size(), y);
    for (std::size_t r = 1; r < rowHeights.size(); ++r) rowY[r] = rowY[r - 1] + rowHeights[r - 1];
    for (const auto& o : objects) {
        std::string text = ViewAccess::objectText(dv, o, row, ctx);
        if (text.empty()) continue;
        PageText t;
        l.place(o, t.x, t.w);
        const std::size_t r = static_cast<std::size_t>(o.def.row);
        t.y = rowY[r];
        t.h = rowHeights[r];
        t.text = std::move(text);
        t.align = o.def.align;
        t.fontSize = fontOf(o.def.fontSize, l.z);
        if (cells && !spansTable(o)) asCell(t);
        p.texts.push_back(std::move(t));
    }
}

}  // namespace

double textPadMm(const PageText& t) {
    return t.align == Align::Center ? 0 : std::min(0.8, t.w / 10);
}

double textWidthMm(std::string_view gbk, int fontSize) {
    return static_cast<double>(gbk.size()) * kCharMm * fontSize / 9.0;
}

PageModel::PageModel(const DataView& view, PageSetup setup) : view_(view), setup_(std::move(setup)) {
    if (!view_.view()) return;
    const double z = std::max(0.1, setup_.zoom / 100.0 * view_.zoom() / 100.0);
    widths_ = columnWidths(view_, (setup_.widthMm - 2 * setup_.marginMm) / (kCharMm * z));
    rowsPerPage_ = Layout(view_, setup_, widths_).rowsPerPage();
}

int PageModel::pageCount() const {
    const long rows = view_.rowCount();
    return static_cast<int>(std::max(1L, (rows + rowsPerPage_ - 1) / rowsPerPage_));
}

Page PageModel::page(int number) const {
    Page p;
    if (!view_.view() || number < 1 || number > pageCount()) return p;
    const CompiledView& v = *view_.view();
    const Layout l(view_, setup_, widths_);
    PageContext ctx;
    ctx.page = number;
    ctx.pageCount = pageCount();
    if (!setup_.printDate.empty()) ctx.today = DateTime::parse(setup_.printDate);
    const long first = (number - 1) * rowsPerPage_ + 1;
    const long last = std::min(view_.rowCount(), first + rowsPerPage_ - 1);
    const long bandRow = first <= last ? first : 0;

    // Printed from partial or filtered rows, every page says so above its header.
    if (std::string note = view_.stateNote(); !note.empty())
        p.texts.push_back({l.left, std::max(0.0, l.top - l.rowH), l.tableWidth(), l.rowH, std::move(note),
                           Align::Right, fontOf(0, l.z)});

    double y = l.top;
    band(p, view_, l, v.header, y, l.headerRows, bandRow, ctx);
    y += l.headerH;

    // Column labels, centred.
    for (std::size_t c = 0; c < l.items.size(); ++c) {
        PageText t{l.x[c],        y, l.w[c], l.rowH, ViewAccess::label(view_, l.items[c]), Align::Center,
                   fontOf(0, l.z)};
        if (!t.text.empty()) p.texts.push_back(std::move(t));
    }
    if (v.def.ruled) frameRow(p, l, y, l.rowH);
    y += l.rowH;

    for (long r = first; r <= last; ++r) {
        for (std::size_t c = 0; c < l.items.size(); ++c) {
            std::string text = ViewAccess::cellText(view_, l.items[c], r, ctx);
            if (text.empty()) continue;
            const Align a = v.items[static_cast<std::size_t>(l.items[c])].def.align;
            PageText t{l.x[c], y, l.w[c], l.rowH, std::move(text), a, fontOf(0, l.z)};
            p.texts.push_back(std::move(asCell(t)));
        }
        if (v.def.ruled) frameRow(p, l, y, l.rowH);
        y += l.rowH;
    }

    if (number == pageCount() && !v.summary.empty()) {
        std::vector<double> heights(static_cast<std::size_t>(l.summaryRows), l.rowH);
        band(p, view_, l, v.summary, y, heights, last > 0 ? last : 0, ctx, true);
        if (v.def.ruled) frameRow(p, l, y, l.summaryH);
    }
    if (!v.footer.empty()) {
        std::vector<double> heights(static_cast<std::size_t>(l.footerRows), l.rowH);
        band(p, view_, l, v.footer, l.bottom - l.footerH, heights, last > 0 ? last : 0, ctx);
    }
    return p;
}

}  // namespace acp
