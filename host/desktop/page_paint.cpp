#include "host/desktop/page_paint.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "host/desktop/desktop.h"
#include "host/desktop/qt_text.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/page_model.h"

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

QPageLayout layoutFor(const PageSetup& setup) {
    const bool landscape = setup.widthMm > setup.heightMm;
    const QSizeF portrait(std::min(setup.widthMm, setup.heightMm), std::max(setup.widthMm, setup.heightMm));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, double pxPerMm, double fontScale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, 0.2 * pxPerMm));
    painter.setPen(pen);
    for (const PageLine& l : page.lines)
        painter.drawLine(QPointF(l.x1 * pxPerMm, l.y1 * pxPerMm), QPointF(l.x2 * pxPerMm, l.y2 * pxPerMm));

    QFont font(hostFontFamily());
    int size = -1;
    for (const PageText& t : page.texts) {
        if (t.text.empty()) continue;
        if (t.fontSize != size) {
            size = t.fontSize;
            font.setPointSizeF(std::max(1, size) * fontScale);
            painter.setFont(font);
        }
        const QRectF r(t.x * pxPerMm, t.y * pxPerMm, t.w * pxPerMm, t.h * pxPerMm);
        // Never clipped: a long total stays readable beyond its box rather than cut.
        painter.drawText(r, qtAlign(t.align) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         qtext(t.text));
    }
    painter.restore();
}

bool paintPages(QPagedPaintDevice& device, const DataView& view, const PageSetup& setup, std::string& error,
                int from, int to) {
    device.setPageLayout(layoutFor(setup));
    PageModel model = view.pages(setup);
    const int count = model.pageCount();
    if (to <= 0 || to > count) to = count;
    from = std::max(from, 1);
    QPainter painter;
    if (!painter.begin(&device)) {
        error = "cannot open the page device for painting";
        return false;
    }
    // The painter's origin is the paper's corner: the layout has no margins.
    const double pxPerMm = device.logicalDpiX() / 25.4;
    for (int p = from; p <= to; ++p) {
        if (p > from && !device.newPage()) {
            error = "cannot start a new page";
            painter.end();
            return false;
        }
        paintPage(painter, model.page(p), pxPerMm);
    }
    return painter.end();
}

bool writePdf(DataView& view, const std::string& path, std::string& error) {
    // The script runner has no Qt application: fonts and painting need a GUI one, without a display.
    static std::unique_ptr<QGuiApplication> headless;
    if (!QCoreApplication::instance()) {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "acp";
        static char* argv[] = {name, nullptr};
        headless = std::make_unique<QGuiApplication>(argc, argv);
        installFonts();
    } else if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        error = "PDF needs a graphical Qt application";
        return false;
    }
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("acp"));
    writer.setTitle(qtext(view.dataObject()));
    PageSetup setup;
    setup.zoom = view.zoom();
    return paintPages(writer, view, setup, error);
}

}  // namespace acp
