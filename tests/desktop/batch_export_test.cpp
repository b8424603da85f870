// The desktop's batch export: the user chooses one PDF or a PDF each into a folder, names the file
// or the folder, and the documents are written there.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <filesystem>

#include "host/desktop/export_command.h"
#include "host/runtime/print_batch.h"
#include "tests/desktop/pdf_text.h"
#include "tests/desktop/qt_fixture.h"

namespace acp::desktop_testing {
namespace {

namespace fs = std::filesystem;

class BatchExport : public QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        dir =
            fs::path(ACP_BINARY_DIR) / "desktop_tests" /
            ("batch_export_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        document.setDataObject("d_test_list");
        // Two documents: the first of 3 rows, the second of 80, which takes more than one page.
        batch.title = Utf8("询证函");
        batch.count = 2;
        batch.document = [this](long i) -> DataView& {
            document.setDataObject("d_test_list");
            fill(document, i == 0 ? 3 : 80);
            return document;
        };
        batch.fileStem = [](long i) { return Utf8(i == 0 ? "C1_甲" : "C2_乙"); };
    }
    void TearDown() override { fs::remove_all(dir); }

    // Answers the question with the button `choice` and the file dialog with `target`; the note the
    // main window's status line shows after.
    QString exportAs(const QString& choice, const fs::path& target) {
        QMainWindow parent;
        ModalAnswer<QMessageBox> ask([&](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons())
                if (b->text() == choice) b->click();
        });
        ModalAnswer<QFileDialog> name([&](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(target.string()));
            static_cast<QDialog&>(dialog).accept();
        });
        exportBatchInteractively(parent, presenter, batch);
        EXPECT_TRUE(ask.answered());
        EXPECT_TRUE(name.answered());
        return parent.statusBar()->currentMessage();
    }

    fs::path dir;
    DataView document{catalog};
    PrintBatch batch;
};

TEST_F(BatchExport, OnePdfHoldsEveryDocumentInTurn) {
    EXPECT_TRUE(exportAs(QStringLiteral("一个 PDF 文件"), dir / "letters.pdf")
                    .startsWith(QStringLiteral("已导出 2 份")));
    // Each document with its own total, the first before the second.
    const QString text = pdfText(dir / "letters.pdf", 1, 100);
    const qsizetype first = text.indexOf(QStringLiteral("合计6,000.00"));
    EXPECT_GE(first, 0) << text.toStdString();
    EXPECT_GT(text.indexOf(QStringLiteral("合计3,240,000.00")), first);
    EXPECT_EQ(text.count(QStringLiteral("合计")), 2);
}

TEST_F(BatchExport, APdfEachGoesIntoTheChosenFolder) {
    EXPECT_TRUE(exportAs(QStringLiteral("每份一个 PDF"), dir).startsWith(QStringLiteral("已导出 2 份")));
    EXPECT_TRUE(pdfText(dir / "C1_甲.pdf", 1, 100).contains(QStringLiteral("合计6,000.00")));
    EXPECT_TRUE(pdfText(dir / "C2_乙.pdf", 1, 100).contains(QStringLiteral("合计3,240,000.00")));
}

}  // namespace
}  // namespace acp::desktop_testing
