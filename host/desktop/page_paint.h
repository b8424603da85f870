#pragma once
// One print path: a page of the page model painted on any QPainter (preview, printer, PDF).
#include <QRectF>
#include <functional>
#include <string>
#include <vector>

#include "host/desktop/glyph_runs.h"

#include "host/runtime/encoded_text.h"

class QFont;
class QPageLayout;
class QPaintDevice;
class QPainter;
class QPagedPaintDevice;
class QPdfWriter;

namespace acp {

class DataView;
class PageModel;
struct Page;
struct PageLine;
struct PageSetup;
struct PageText;

// The font pages are painted in, at `pointSize`. Each character is drawn with the glyph the font
// maps it to, so that a PDF reader finds and copies every text (shaping would swap the digits after
// Latin letters for alternates that no character maps back to).
QFont printFont(double pointSize);

// Paints `page` with the page's top left corner at the painter's origin; `pxPerMm` device units per
// millimetre; `fontScale` multiplies the point sizes (1 on a printer, the zoom on screen).
void paintPage(QPainter& painter, const Page& page, double pxPerMm, double fontScale = 1.0);
// The same, with texts measured once for all the pages painted with `runs` (made for the painter's
// device).
void paintPage(QPainter& painter, const Page& page, double pxPerMm, GlyphRuns& runs, double fontScale = 1.0);

// How text `i` of a page is drawn (device units, `pxPerMm` a millimetre): its face, its glyphs (none:
// a character lacks a glyph of the face and the painter lays the text out on `device`), its box less
// the air beside the rules, where its glyphs start on the baseline and how far they are condensed.
struct TextPlacement {
    GlyphRuns::Face* face = nullptr;
    GlyphRuns::Run* run = nullptr;
    QRectF box;
    int flags = 0;  // the layout's alignment, for a text without glyphs
    double need = 0, squeeze = 1, left = 0, baseline = 0;
};
TextPlacement placeText(const std::vector<PageText>& texts, std::size_t i, double pxPerMm, GlyphRuns& runs,
                        double fontScale, QPaintDevice* device);
// The width of the rules (mm) on a device of `pxPerMm`.
double ruleWidthMm(double pxPerMm);
// The page's rules with the pieces on one line that meet or overlap drawn as one: a ruled table
// frames every row, and each row's lines continue the row's above. Drawn the same, written once.
std::vector<PageLine> joinedLines(const std::vector<PageLine>& lines);

// Told each page painted (from 1) and how many are to be; false stops the painting.
using PageProgress = std::function<bool(int page, int pages)>;

// Sets the device's page size to `setup` and paints every page of `view` on it; pages `from`..`to`
// (1-based, 0 = the last). False and an error text when the device cannot be painted, or
// when `progress` stopped it (`error` then empty and `stopped` set).
bool paintPages(QPagedPaintDevice& device, const DataView& view, const PageSetup& setup, Utf8& error,
                int from = 1, int to = 0, const PageProgress& progress = {}, bool* stopped = nullptr);

// The paper and orientation of `setup`, without margins (the layout keeps its own).
QPageLayout layoutFor(const PageSetup& setup);
// Paints pages `from`..`to` of `model` with `painter`, already painting on `device`: the first on
// the device's current page, each further one on a new page; as paintPages otherwise.
bool paintModel(QPainter& painter, QPagedPaintDevice& device, const PageModel& model, Utf8& error,
                int from = 1, int to = 0, const PageProgress& progress = {}, bool* stopped = nullptr);

// A PDF file at `path` titled `title` (UTF-8) whose pages `paint` draws on the writer it is given
// (false: it failed, `error` says why where it can); fonts and character maps as every PDF of the
// program has them. False and `error` on failure.
bool writePdfFile(const std::string& path, const std::string& title, Utf8& error,
                  const std::function<bool(QPdfWriter&)>& paint);

}  // namespace acp
