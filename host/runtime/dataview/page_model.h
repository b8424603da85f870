#pragma once
// The print presentation of a data view, UI-free: pages of positioned texts and ruled lines. Header
// and footer bands repeat on every page, the summary follows the last row; page() and pageCount()
// are known per page. Pagination is by row count, so any page is built on demand without building
// the ones before it.
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/dataview/definition.h"

namespace acp {

class DataView;

struct PageSetup {
    double widthMm = 297;  // A4 landscape by default
    double heightMm = 210;
    double marginMm = 10;
    double rowHeightMm = 6;
    int zoom = 100;
    std::string printDate;  // "" = now; fixed for tests and golden files
};

struct PageText {
    double x, y, w, h;  // mm from the page's top left corner
    std::string text;   // GBK
    Align align = Align::Left;
    int fontSize = 9;  // points
    // A cell of the table (a row's item or a total): it stays within its box, drawn at `condense`
    // of its natural width where it would not fit at 1.
    bool cell = false;
    double condense = 1;
};

// The air between a text and the rules of its box, on each side (mm).
double textPadMm(const PageText& t);
// How wide a text is at `fontSize` points, at most (mm): a GBK byte is a half-width character.
double textWidthMm(std::string_view gbk, int fontSize);

struct PageLine {
    double x1, y1, x2, y2;
};

struct Page {
    std::vector<PageText> texts;
    std::vector<PageLine> lines;
};

class PageModel {
  public:
    PageModel(const DataView& view, PageSetup setup);
    int pageCount() const;
    Page page(int number) const;  // 1-based
    const PageSetup& setup() const { return setup_; }

  private:
    const DataView& view_;
    PageSetup setup_;
    std::vector<double> widths_;  // per grid column, in characters
    long rowsPerPage_ = 1;
};

}  // namespace acp
