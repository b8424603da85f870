#pragma once
// The print layout's pages written to a PDF file by the program itself: each page's texts as runs of
// glyph numbers of one embedded font (the glyphs the document uses, with the characters they stand
// for, so that a reader finds and copies every text), its rules as lines, every page placed as the
// painter places it (placeText). A text is encoded once, however many cells repeat it.
#include <string>

#include "host/desktop/page_paint.h"
#include "host/runtime/encoded_text.h"

namespace acp {

class PageModel;

enum class ReportPdf {
    Written,
    Stopped,      // `progress` answered false
    Failed,       // `error` says why
    NeedsLayout,  // a text needs a character of another font: the painter's PDF writer lays it out
};

// Writes every page of `model` to `path`, titled `title` (UTF-8).
ReportPdf writeReportPdf(const PageModel& model, const std::string& path, const std::string& title,
                         const PageProgress& progress, Utf8& error);

}  // namespace acp
