// 导出 PDF and 导出表格 from a result window: the PDF is the printed report (the document the
// preview shows: its heading, page numbers, no screen counter, hidden columns left out), and both are
// titled after what the window shows, the file name suggested from it.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>

#include "host/desktop/main_window.h"
#include "host/desktop/window_view.h"
#include "host/runtime/controls.h"
#include "host/services/grid_export.h"
#include "host/services/w_large.h"
#include "qt_fixture.h"
#include "tests/desktop/pdf_text.h"
#include "tests/support/xlsx_cells.h"

namespace acp::desktop_testing {
namespace {

// d_test_list's columns on paper: a heading with the report's title and the page number, no counter.
ViewDef printView() {
    ViewDef d = listView();
    d.name = "d_test_print";
    d.footer.clear();
    BandObject title;
    title.name = "t_title";
    title.text = "供应商报表";
    BandObject period;
    period.name = "t_period";
    BandObject page;
    page.kind = ObjectKind::Compute;
    page.name = "page";
    page.expression = "'第 ' + page() + ' 页 / 共 ' + pageCount() + ' 页'";
    page.under = "amt";
    d.header = {title, period, page};
    return d;
}

// A result window that prints its list through a layout whose heading it fills on the way.
class Reporting : public w_large {
  public:
    explicit Reporting(Session& s)
        : w_large(s, "w_reporting"),
          dw_1(*this, "dw_1", "d_test_list"),
          dw_print(*this, "dw_print", "d_test_print") {
        dw_print.setVisible(false);
        for (int r = 1; r <= 60; ++r) {
            const long row = dw_1.insertRow(0);
            dw_1.setItem(row, "code", Value("YF2026" + std::to_string(10000 + r)));
            dw_1.setItem(row, "name", Value(gbk("供应商") + std::to_string(r)));
            dw_1.setItem(row, "amt", Value(Decimal::fromInt(r)));
            dw_1.setItem(row, "secret", Value(std::string("hidden")));
        }
    }
    std::optional<us_preview_parameter> previewRecord() override {
        dw_1.shareData(dw_print);
        dw_print.setObjectText("t_period", gbk("期间：2026/03"));
        us_preview_parameter record;
        record.dw_datawindow_name = &dw_print;
        return record;
    }
    uo_dw_d dw_1;
    uo_dw_d dw_print;
};

class ReportExport : public QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        ASSERT_EQ(catalog.add(printView()), "");
        session = std::make_unique<Session>(catalog, presenter);
        session->registerWindow("w_reporting", [](Session& s) { return std::make_unique<Reporting>(s); });
        presenter.setSession(session.get());
        main = std::make_unique<MainWindow>(presenter);
        main->show();
        // A folder per test: ctest runs the tests of this fixture at once, in processes of their own.
        dir =
            std::filesystem::path(ACP_BINARY_DIR) / "desktop_tests" /
            ("report_export_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        presenter.closeAll();
        main.reset();
        presenter.setSession(nullptr);
    }
    // Runs the window's export command, naming `file` in its file dialog; the name it suggested.
    QString exportAs(const char* command, const std::string& file) {
        presenter.openFromMenu("w_reporting", "应付单据查询");
        Window* w = session->topmost();
        QAction* action = nullptr;
        for (QAction* a : presenter.viewOf(*w)->exportActions())
            if (a->objectName() == command) action = a;
        if (!action) {
            ADD_FAILURE() << "no " << command;
            return {};
        }
        QString suggested;
        ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
            suggested = dialog.selectedFiles().value(0);
            dialog.selectFile(QString::fromStdString((dir / file).string()));
            static_cast<QDialog&>(dialog).accept();
        });
        action->trigger();
        EXPECT_TRUE(answer.answered()) << "no file dialog for " << command;
        return suggested;
    }
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> main;
    std::filesystem::path dir;
};

TEST_F(ReportExport, PdfIsThePrintedReportTitledAfterTheWindow) {
    const QString suggested = exportAs("export_pdf", "report.pdf");
    EXPECT_TRUE(QFileInfo(suggested).fileName().startsWith(QStringLiteral("应付单据查询_")))
        << suggested.toStdString();
    const auto pdf = dir / "report.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(pdfTitle(pdf), QStringLiteral("应付单据查询"));
    const QString first = pdfText(pdf, 1, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("供应商报表"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("期间：2026/03")));
    EXPECT_TRUE(first.contains(QStringLiteral("第1页/共")));
    EXPECT_TRUE(first.contains(QStringLiteral("YF202610001")));
    const QString all = pdfText(pdf, 1, 99);
    EXPECT_FALSE(all.contains(QStringLiteral("行/共"))) << "the screen's counter stays off paper";
    EXPECT_FALSE(all.contains(QStringLiteral("hidden"))) << "a hidden column stays off paper";
    EXPECT_TRUE(all.contains(QStringLiteral("YF202610060")));
}

TEST_F(ReportExport, WorkbookSheetIsNamedAfterTheWindow) {
    const QString suggested = exportAs("export_table", "list.xlsx");
    EXPECT_TRUE(QFileInfo(suggested).fileName().startsWith(QStringLiteral("应付单据查询_")));
    const auto book = test_support::xlsxPart((dir / "list.xlsx").string(), "xl/workbook.xml");
    ASSERT_TRUE(book);
    EXPECT_NE(book->find("<sheet name=\"应付单据查询\""), std::string::npos) << *book;
}

}  // namespace
}  // namespace acp::desktop_testing
