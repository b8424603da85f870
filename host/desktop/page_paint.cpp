/*
 * Paints pages laid out in millimetres onto a Qt device and writes a data view to a PDF file.
 * exportPdf gives writePdf a temporary path; writePdf tries writeReportPdf first and, if that
 * needs layout, paints a QPdfWriter through paintPages, paintModel and paintPage. placeText
 * decides where a text stands and how far it is condensed, and paintPage draws by its answer. One
 * GlyphRuns is passed along for the pages of a document, and the placements point into it. Failure
 * comes back as false; a stop by the user is told apart by *stopped.
 */
#include "host/desktop/page_paint.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "host/desktop/desktop.h"
#include "host/desktop/glyph_runs.h"
#include "host/desktop/pdf_text_map.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/report_pdf.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/page_model.h"
#include "host/services/grid_export.h"

namespace acp {

namespace {

int qtAlign(Align a) {
    switch (a) {
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

// How far text `i` may reach (mm): from the right edge of its left neighbour on the same line to the
// left edge of its right neighbour.
std::pair<double, double> freeSpan(const std::vector<PageText>& texts, std::size_t i) {
    const PageText& t = texts[i];
    // These stand for no neighbour on that side, far beyond any paper.
    double left = -1e9, right = 1e9;
    for (std::size_t j = 0; j < texts.size(); ++j) {
        const PageText& o = texts[j];
        // Two texts share a line when their tops differ by less than half the smaller height: with
        // heights of 5 and 4 mm, by less than 2 mm.
        if (j == i || o.text.empty() || std::abs(o.y - t.y) >= std::min(o.h, t.h) / 2) continue;
        // The 0.01 mm lets boxes that just touch count as neighbours despite rounding. A box that
        // overlaps this one by more, on both tests, limits neither side.
        if (o.x + o.w <= t.x + 0.01) left = std::max(left, o.x + o.w);
        if (o.x >= t.x + t.w - 0.01) right = std::min(right, o.x);
    }
    return {left, right};
}

}  // namespace

// Rules are 0.2 mm wide but at least one pixel, so they do not vanish on coarse devices: at 10
// pixels to the mm they are 2 pixels or 0.2 mm, at 4 they are 1 pixel or 0.25 mm.
double ruleWidthMm(double pxPerMm) {
    return std::max(1.0, 0.2 * pxPerMm) / pxPerMm;
}

// Horizontal or vertical pieces that touch or overlap on one line become a single line: 0 to 10
// and 10 to 25 at the same height give 0 to 25, while a piece from 26 starts a new one. Slanting
// lines pass unchanged and come first in the result.
std::vector<PageLine> joinedLines(const std::vector<PageLine>& lines) {
    constexpr double kSame = 1e-6;
    struct Piece {
        bool vertical;
        double at, from, to;
    };
    std::vector<Piece> pieces;
    std::vector<PageLine> out;
    for (const PageLine& l : lines) {
        // The ends are put in ascending order here, which the joining below relies on. A line of
        // no length counts as horizontal.
        if (std::abs(l.y1 - l.y2) < kSame)
            pieces.push_back({false, l.y1, std::min(l.x1, l.x2), std::max(l.x1, l.x2)});
        else if (std::abs(l.x1 - l.x2) < kSame)
            pieces.push_back({true, l.x1, std::min(l.y1, l.y2), std::max(l.y1, l.y2)});
        else
            out.push_back(l);
    }
    // Brings the pieces of one line together, ordered by where they start, so one pass that looks
    // only at the next piece can join them.
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return std::tie(a.vertical, a.at, a.from) < std::tie(b.vertical, b.at, b.from);
    });
    for (std::size_t i = 0; i < pieces.size();) {
        Piece run = pieces[i];
        // The head steps past the run's first piece, so the outer loop needs no increment of its
        // own. The far end is a maximum because a piece may lie inside the run: 0 to 10, 2 to 5
        // and 9 to 12 give 0 to 12.
        for (++i; i < pieces.size() && pieces[i].vertical == run.vertical &&
                  std::abs(pieces[i].at - run.at) < kSame && pieces[i].from <= run.to + kSame;
             ++i)
            run.to = std::max(run.to, pieces[i].to);
        out.push_back(run.vertical ? PageLine{run.at, run.from, run.at, run.to}
                                   : PageLine{run.from, run.at, run.to, run.at});
    }
    return out;
}

// The size is given upright and the orientation turns it: 297 by 210 mm becomes 210 by 297,
// landscape. A square page counts as portrait.
QPageLayout layoutFor(const PageSetup& setup) {
    const bool landscape = setup.widthMm > setup.heightMm;
    const QSizeF portrait(std::min(setup.widthMm, setup.heightMm), std::max(setup.widthMm, setup.heightMm));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

QFont printFont(double pointSize) {
    QFont font(hostFontFamily());
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(pointSize);
    return font;
}

// For a caller with a single page; the glyph runs made here are dropped afterwards, whereas
// paintModel shares one set between its pages.
void paintPage(QPainter& painter, const Page& page, double pxPerMm, double fontScale) {
    GlyphRuns runs(painter.device());
    paintPage(painter, page, pxPerMm, runs, fontScale);
}

// Measures and places but draws nothing. The result is in device pixels, and its face and run
// point into `runs`, so it must not be used after that is gone.
TextPlacement placeText(const std::vector<PageText>& texts, std::size_t i, double pxPerMm, GlyphRuns& runs,
                        double fontScale, QPaintDevice* device) {
    const PageText& t = texts[i];
    TextPlacement at;
    // A font size of zero or less is raised to 1 before scaling, so there is a usable face.
    at.face = &runs.face(std::max(1, t.fontSize) * fontScale);
    // A little air between the text and the ruled lines beside it.
    const double pad = textPadMm(t) * pxPerMm;
    at.box =
        QRectF(t.x * pxPerMm + pad, t.y * pxPerMm, std::max(0.0, t.w * pxPerMm - 2 * pad), t.h * pxPerMm);
    const QRectF& r = at.box;
    // With no glyph run for the text, its width comes from the font's metrics and paintPage draws
    // it with drawText instead.
    std::optional<GlyphRuns::Run>& run = runs.run(*at.face, t.text);
    at.run = run ? &*run : nullptr;
    at.flags = qtAlign(t.align) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    at.need = run ? run->width : QFontMetricsF(at.face->font, device).horizontalAdvance(qtext(t.text));
    const double need = at.need;
    double squeeze = 1;
    // For a box 100 wide, a text needing 120 and a condense of 0.9, the smaller of 0.9 and 0.83
    // wins. The test on `need` keeps an empty width out of the division.
    if (t.cell) {
        // A cell keeps to its box: as condensed as the page model says, or as this font needs.
        squeeze = std::min(t.condense, need > r.width() && need > 0 ? r.width() / need : 1.0);
    } else {
        const auto [freeLeft, freeRight] = freeSpan(texts, i);
        double room = 0;
        // Room is measured from the side the text is anchored to. Centred text grows both ways, so
        // the nearer neighbour counts twice: centre at 50, neighbours at 20 and 70, room 40. A
        // text needing 50 there is drawn at 0.8; one needing 100 stops at 0.5. With no room at all
        // it keeps its full width.
        switch (t.align) {
            case Align::Left:
                room = freeRight * pxPerMm - pad - r.left();
                break;
            case Align::Right:
                room = r.right() - freeLeft * pxPerMm - pad;
                break;
            case Align::Center:
                room =
                    2 * std::min(r.center().x() - freeLeft * pxPerMm, freeRight * pxPerMm - r.center().x());
                break;
        }
        // Running into a neighbour: condensed to fit (never below half width; beyond that it
        // overflows and stays readable).
        if (need > room && room > 0) squeeze = std::max(0.5, room / need);
    }
    // Text is only ever narrowed, even if the page model's condense is above 1.
    at.squeeze = std::min(squeeze, 1.0);
    // Right and centre positions use the condensed width, so the edge or middle stays in place
    // after squeezing.
    const double drawn = need * at.squeeze;
    at.left = r.left();
    if (t.align == Align::Right) at.left = r.right() - drawn;
    if (t.align == Align::Center) at.left = r.center().x() - drawn / 2;
    // On the line a one-line layout centres in the box: its ascent and descent.
    at.baseline = r.top() + (r.height() - at.face->ascent - at.face->descent) / 2 + at.face->ascent;
    return at;
}

// Rules are drawn first and texts over them. Uncondensed glyph runs are collected and drawn last;
// the others are drawn at once, each under its own scaling. The painter's state is saved and
// restored, so the caller finds it unchanged.
void paintPage(QPainter& painter, const Page& page, double pxPerMm, GlyphRuns& runs, double fontScale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(Qt::black);
    pen.setWidthF(ruleWidthMm(pxPerMm) * pxPerMm);
    painter.setPen(pen);
    for (const PageLine& l : joinedLines(page.lines))
        painter.drawLine(QPointF(l.x1 * pxPerMm, l.y1 * pxPerMm), QPointF(l.x2 * pxPerMm, l.y2 * pxPerMm));

    // The plain texts of a face go out as one run: one text object of the page instead of hundreds.
    struct Batch {
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    // Keyed by the face's address, because a glyph run has one raw font and glyph numbers mean
    // nothing in another.
    std::map<GlyphRuns::Face*, Batch> batches;
    const std::vector<PageText>& texts = page.texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].text.empty()) continue;
        const TextPlacement at = placeText(texts, i, pxPerMm, runs, fontScale, painter.device());
        if (at.run) {
            // A condensed text cannot join a batch: it needs a transform of its own.
            if (at.squeeze >= 1) {
                Batch& b = batches[at.face];
                b.glyphs.append(at.run->glyphs.glyphIndexes());
                // The run's positions count from its own start. They are moved to page coordinates
                // because the batch is drawn from the origin, and each must stay in step with its
                // glyph.
                for (const QPointF& p : at.run->glyphs.positions())
                    b.positions.append(p + QPointF(at.left, at.baseline));
                continue;
            }
            painter.save();
            // Moved first, then scaled, so that the squeeze leaves the left edge where it is; the
            // other order would shrink at.left too. Heights are not scaled, so the baseline goes
            // in as it stands.
            painter.translate(at.left, 0);
            painter.scale(at.squeeze, 1);
            painter.drawGlyphRun(QPointF(0, at.baseline), at.run->glyphs);
            painter.restore();
            continue;
        }
        painter.setFont(at.face->font);
        const QString text = qtext(texts[i].text);
        if (at.squeeze >= 1) {
            painter.drawText(at.box, at.flags, text);
            continue;
        }
        painter.save();
        painter.translate(at.left, 0);
        painter.scale(at.squeeze, 1);
        // The rectangle has the full unscaled width, so the alignment has no slack to shift the
        // text: 120 wide at a squeeze of 0.75 covers 90 pixels.
        painter.drawText(QRectF(0, at.box.top(), at.need, at.box.height()), at.flags, text);
        painter.restore();
    }
    for (auto& [f, b] : batches) {
        QGlyphRun run;
        run.setRawFont(f->raw);
        run.setGlyphIndexes(b.glyphs);
        run.setPositions(b.positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    painter.restore();
}

// Pages count from 1. A `to` of zero or less, or past the end, means the last page; a `from`
// beyond `to` paints nothing and still succeeds. Progress is reported after each page, counted
// within the range, and its false stops the run with `error` untouched.
bool paintModel(QPainter& painter, QPagedPaintDevice& device, const PageModel& model, Utf8& error, int from,
                int to, const PageProgress& progress, bool* stopped) {
    const int count = model.pageCount();
    if (to <= 0 || to > count) to = count;
    from = std::max(from, 1);
    // The painter's origin is the paper's corner: the layout has no margins.
    const double pxPerMm = device.logicalDpiX() / 25.4;
    GlyphRuns runs(&device);
    for (int p = from; p <= to; ++p) {
        // Beginning to paint has opened the first page already, so a new one is asked for only
        // between pages.
        if (p > from && !device.newPage()) {
            error = Utf8("cannot start a new page");
            return false;
        }
        paintPage(painter, model.page(p), pxPerMm, runs);
        if (progress && !progress(p - from + 1, to - from + 1)) {
            if (stopped) *stopped = true;
            return false;
        }
    }
    return true;
}

bool paintPages(QPagedPaintDevice& device, const DataView& view, const PageSetup& setup, Utf8& error,
                int from, int to, const PageProgress& progress, bool* stopped) {
    // Set before the painter begins, since the first page takes its size from the layout in force
    // then.
    device.setPageLayout(layoutFor(setup));
    QPainter painter;
    if (!painter.begin(&device)) {
        error = Utf8("cannot open the page device for painting");
        return false;
    }
    const bool painted = paintModel(painter, device, view.pages(setup), error, from, to, progress, stopped);
    // end() stands first so that it runs after a failed painting too, and its own failure counts
    // as one.
    return painter.end() && painted;
}

namespace {

// Fonts and painting need a GUI application; the script runner has none, so one is made without a
// display. It lives until the process ends (never destroyed: Qt's own statics may be gone by then).
bool guiReady(Utf8& error) {
    // A platform already named in the environment is kept. An application object that is not a
    // graphical one cannot be changed or joined by a second, so that case is an error.
    if (!QCoreApplication::instance()) {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "acp";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        installFonts();
    } else if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        error = Utf8("PDF needs a graphical Qt application");
        return false;
    }
    return true;
}

}  // namespace

// `paint` does its own reporting: when it returns false, nothing is added to `error` here.
bool writePdfFile(const std::string& path, const std::string& title, Utf8& error,
                  const std::function<bool(QPdfWriter&)>& paint) {
    if (!guiReady(error)) return false;
    const QString file = QString::fromStdString(path);
    {
        // The inner block destroys the writer, and so finishes the file, before the character maps
        // are completed in it.
        QPdfWriter writer(file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("acp"));
        writer.setTitle(QString::fromStdString(title));
        if (!paint(writer)) return false;
    }
    if (!nameIdeographsInCharacterMaps(file, printFont(10))) {
        error = Utf8("cannot reopen the PDF file to complete its character maps");
        return false;
    }
    return true;
}

bool writePdf(DataView& view, const std::string& path, Utf8& error, const PageProgress& progress,
              bool* stopped, const std::string& title) {
    if (!guiReady(error)) return false;
    // Both ways of writing use this one setup, so the fallback lays out its pages at the same
    // zoom.
    PageSetup setup;
    setup.zoom = view.zoom();
    // Only NeedsLayout goes on to the painter; a stop or a failure ends here and is not tried
    // again the other way.
    switch (writeReportPdf(view.pages(setup), path, title, progress, error)) {
        case ReportPdf::Written:
            return true;
        case ReportPdf::Stopped:
            if (stopped) *stopped = true;
            return false;
        case ReportPdf::Failed:
            return false;
        case ReportPdf::NeedsLayout:
            break;
    }
    return writePdfFile(path, title, error, [&](QPdfWriter& writer) {
        return paintPages(writer, view, setup, error, 1, 0, progress, stopped);
    });
}

// A user's stop and a real failure both come back as false from writePdf, so `stopped` decides
// which outcome is reported.
FileOutcome exportPdf(DataView& view, const std::string& path, const PageProgress& progress,
                      const std::string& title) {
    return writeWhole(path, [&](const std::string& temp) {
        Utf8 error;
        bool stopped = false;
        if (writePdf(view, temp, error, progress, &stopped, title)) return FileOutcome{};
        return FileOutcome{
            stopped ? FileOutcome::Kind::Cancelled : FileOutcome::Kind::CannotWrite, {}, error};
    });
}

}  // namespace acp
