// The document list on paper: a report with its title, the period, page x of y and the print date on
// every page, no screen row counter, totals once at the end, and every cell as wide as its text in
// the font the printer gets.
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <filesystem>

#include "host/desktop/desktop.h"
#include "host/runtime/dataview/page_model.h"
#include "module/dataviews/dataviews.h"
#include "qt_fixture.h"
#include "tests/desktop/pdf_text.h"

namespace acp::desktop_testing {
namespace {

class ReportPrint : public QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        ASSERT_EQ(addPayablesViews(catalog), "");
        report = std::make_unique<DataView>(catalog);
        ASSERT_TRUE(report->setDataObject("d_acp401_01_print"));
        // Names of the common length and one far longer, negative amounts, documents over two years.
        const char* suppliers[] = {"上海华信电子有限公司", "北京恒达电子有限公司"};
        for (long r = 1; r <= 70; ++r) {
            const long row = report->insertRow(0);
            report->setItem(row, "cdjh", Value("YF2026" + std::to_string(10000000 + r * 37)));
            report->setItem(
                row, "ddjrq",
                Value(DateTime{2025 + static_cast<int>(r % 2), 1 + static_cast<int>(r % 12), 28}));
            report->setItem(row, "cdwdm", Value(std::string(r % 2 ? "000001" : "000217")));
            report->setItem(row, "ckhmc", Value(gbk(r == 7 ? kLongName : suppliers[r % 2])));
            report->setItem(row, "ckmdm", Value(std::string("212103")));
            report->setItem(row, "ckmmc", Value(gbk(r % 3 ? "应付账款-材料款" : "应付账款-劳务费")));
            report->setItem(row, "nje", Value(Decimal::parse(r % 5 ? "1234567.89" : "-98765432.10").value()));
            report->setItem(row, "nye", Value(Decimal::parse("-5394.97").value()));
            report->setItem(row, "czymc", Value(gbk("采购原材料")));
            report->setItem(row, "czdr", Value(std::string("1008")));
            report->setItem(row, "dpzrq", Value(DateTime{2026, 12, 31}));
            report->setItem(row, "cpzzdm", Value(gbk("转账")));
            report->setItem(row, "npzh", Value(std::int64_t{r * 1000}));
        }
        report->setObjectText("t_period", gbk("单据日期：2025/01/01 至 2026/12/31"));
        setup.printDate = "2026-12-22 09:30:00";
    }
    static std::vector<std::string> texts(const Page& page) {
        std::vector<std::string> out;
        for (const PageText& t : page.texts) out.push_back(utf8(t.text));
        return out;
    }
    static bool has(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static constexpr const char* kLongName = "内蒙古自治区包头市北方重型机械制造厂";
    std::unique_ptr<DataView> report;
    PageSetup setup;
};

TEST_F(ReportPrint, EveryPageHasTitlePeriodPageNumberAndPrintDateAndTheTotalsComeOnceAtTheEnd) {
    const PageModel pages = report->pages(setup);
    const int count = pages.pageCount();
    ASSERT_GE(count, 3);
    for (int n = 1; n <= count; ++n) {
        const std::vector<std::string> t = texts(pages.page(n));
        SCOPED_TRACE("page " + std::to_string(n));
        EXPECT_TRUE(has(t, "应付单据查询"));
        EXPECT_TRUE(has(t, "单据日期：2025/01/01 至 2026/12/31"));
        EXPECT_TRUE(has(t, "第 " + std::to_string(n) + " 页 / 共 " + std::to_string(count) + " 页"));
        EXPECT_TRUE(has(t, "打印日期：2026/12/22"));
        EXPECT_TRUE(has(t, "单据号"));
        EXPECT_EQ(has(t, "合计"), n == count);
        for (const std::string& s : t) EXPECT_EQ(s.find("记录数"), std::string::npos) << s;
    }
}

TEST_F(ReportPrint, EveryCellFitsItsColumnInThePrintersFontButARareLongNameIsCondensed) {
    // The metrics of a 300 dpi page, as the PDF writer and a printer measure.
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(11811);
    device.setDotsPerMeterY(11811);
    const double pxPerMm = 300 / 25.4;
    const Page page = report->pages(setup).page(1);
    int cells = 0;
    for (const PageText& t : page.texts) {
        if (t.y < page.texts.front().y + 2 * setup.rowHeightMm) continue;  // title and heading lines
        const QFont font = printFont(t.fontSize);
        const double need = QFontMetricsF(font, &device).horizontalAdvance(qtext(t.text)) / pxPerMm;
        const double pad = t.align == Align::Center ? 0 : std::min(0.8, t.w / 10);
        const double room = t.w - 2 * pad;
        if (utf8(t.text) == kLongName) {
            // Condensed (the painter goes down to half width), not cutting into the next column.
            EXPECT_GT(need, room);
            EXPECT_LE(need / 2, room);
        } else {
            EXPECT_LE(need, room) << utf8(t.text);
        }
        ++cells;
    }
    EXPECT_GT(cells, 13 * 20);
}

// A PDF reader's search and copy: every text painted on the page is in the text the file gives back
// (read by pdftotext, blanks aside): document numbers with their digits, and the ideographs a CJK
// font shares with radicals (日, 页) as the ideographs; and all pages read as they always did.
TEST_F(ReportPrint, EveryTextOfAPdfPageCanBeFoundAndCopied) {
    const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests";
    std::filesystem::create_directories(dir);
    const auto pdf = dir / "report_text.pdf";
    Utf8 error;
    ASSERT_TRUE(writePdf(*report, pdf.string(), error)) << error;
    const QString found = pdfText(pdf);
    ASSERT_FALSE(found.isEmpty());
    auto squeezed = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    PageSetup defaults;
    defaults.zoom = report->zoom();
    int numbers = 0;
    for (const PageText& t : report->pages(defaults).page(1).texts) {
        if (t.text.empty() || utf8(t.text).starts_with("打印日期")) continue;
        EXPECT_TRUE(found.contains(squeezed(qtext(t.text)))) << utf8(t.text);
        numbers += utf8(t.text).starts_with("YF2026");
    }
    EXPECT_GE(numbers, 20);

    // Every page reads back as it did when the painter laid each cell out alone, before it painted
    // texts as the glyphs of their characters measured once (report_pages.txt is pdftotext's reading
    // of the same pages then; the print date is the day's).
    QFile expectedFile(QStringLiteral(ACP_SOURCE_DIR "/tests/desktop/report_pages.txt"));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    const QRegularExpression blanks(QStringLiteral("\\s")),
        day(QStringLiteral("打印日期：\\d{4}/\\d{2}/\\d{2}"));
    const QString expected =
        QString::fromUtf8(expectedFile.readAll()).remove(blanks).replace(day, "打印日期");
    const QString pages = pdfText(pdf, 1, 99).replace(day, "打印日期");
    EXPECT_EQ(pages.toStdString(), expected.toStdString());
    EXPECT_TRUE(expected.contains(QStringLiteral("YF202610000037")));
}

// The file reads without a complaint from a reader, its font embedded with its character map; a text
// with a character the print font has no glyph for is still printed (laid out with another font),
// with every other text of its page.
TEST_F(ReportPrint, APdfRendersCleanlyWithItsFontEmbeddedAndATextOutsideThePrintFontStillPrints) {
    const auto dir = std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests" / "report_render";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto pdf = dir / "report.pdf";
    Utf8 error;
    ASSERT_TRUE(writePdf(*report, pdf.string(), error)) << error;
    EXPECT_EQ(pdfRenderComplaints(pdf, dir).toStdString(), "");
    // name, type, encoding, then embedded, subset and character map: yes, yes, yes.
    const QString fonts = popplerOutput("pdffonts", {QString::fromStdString(pdf.string())});
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes\\s+\\S+\\s+yes"))))
        << fonts.toStdString();

    const std::string outside = gbk("≒");  // the one character of the code page the print font lacks
    ASSERT_EQ(outside, "\xA8\x50");
    report->setItem(3, "czymc", Value(gbk("采购") + outside));
    ASSERT_TRUE(writePdf(*report, pdf.string(), error)) << error;
    EXPECT_EQ(pdfRenderComplaints(pdf, dir).toStdString(), "");
    const QString page = pdfText(pdf);
    EXPECT_TRUE(page.contains(QStringLiteral("应付单据查询")));
    EXPECT_TRUE(page.contains(QStringLiteral("YF202610000037")));
    EXPECT_TRUE(page.contains(QStringLiteral("采购原材料")));
    EXPECT_TRUE(page.contains(QStringLiteral("采购≒")));
}

}  // namespace
}  // namespace acp::desktop_testing
