#include "host/desktop/export_command.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include "host/desktop/batch_pdf.h"
#include "host/desktop/desktop.h"
#include "host/desktop/presenter.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/task_progress.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/datetime.h"
#include "host/runtime/print_batch.h"
#include "host/services/grid_export.h"

namespace acp {

namespace {

// The note where the user looks: the main window's status line, or the message box.
void note(QWidget& parent, DesktopPresenter& presenter, const QString& text) {
    if (auto* main = qobject_cast<QMainWindow*>(parent.window())) {
        main->statusBar()->showMessage(text);
        return;
    }
    presenter.tell(gbk(Utf8(text.toStdString())));
}

// How an export ended, where the user looks: a note of what was written where (`written` of `unit`)
// or that nothing was; a failure in the message box. The note, or nothing after a failure.
QString tellOutcome(QWidget& parent, DesktopPresenter& presenter, const FileOutcome& outcome, long written,
                    const QString& unit, const QString& path) {
    if (outcome.kind == FileOutcome::Kind::Cancelled) {
        const QString text = qtext(fileMessage(outcome));
        note(parent, presenter, text);
        return text;
    }
    if (!outcome.written()) {
        presenter.tell(fileMessage(outcome));
        return {};
    }
    const QString text = QStringLiteral("已导出 %L1 %2到 %3").arg(written).arg(unit).arg(path);
    note(parent, presenter, text);
    return text;
}

}  // namespace

void exportInteractively(QWidget& parent, DesktopPresenter& presenter, DataView& view, ExportKind kind,
                         const std::string& subject) {
    if (view.isReading()) {
        presenter.tell(stillReadingMessage("导出"_gbk));
        return;
    }
    const bool pdf = kind == ExportKind::Pdf;
    const QString suggested =
        QString::fromStdString(exportFileName(subject, DateTime::now(), pdf ? ".pdf" : ".xlsx"));
    const QString path = QFileDialog::getSaveFileName(
        &parent, pdf ? QStringLiteral("导出 PDF") : QStringLiteral("导出表格"), suggested,
        pdf ? QStringLiteral("PDF 文件 (*.pdf)") : QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    if (!path.isEmpty()) exportToFile(parent, presenter, view, kind, path, subject);
}

QString exportToFile(QWidget& parent, DesktopPresenter& presenter, DataView& view, ExportKind kind,
                     const QString& path, const std::string& title) {
    if (view.isReading()) {
        const GbkText why = stillReadingMessage("导出"_gbk);
        presenter.tell(why);
        return qtext(why);
    }
    const bool pdf = kind == ExportKind::Pdf;
    const QString unit = pdf ? QStringLiteral("页") : QStringLiteral("行");
    FileOutcome outcome;
    long written = 0;
    {
        TaskProgress progress(&parent, QStringLiteral("导出"), QStringLiteral("正在导出到 %1").arg(path),
                              unit);
        auto step = [&progress](long done, long total) { return progress.step(done, total); };
        const std::string target = path.toStdString();
        outcome = pdf ? exportPdf(view, target, step, title) : exportGrid(view, target, step, title);
        written = progress.done();
    }
    return tellOutcome(parent, presenter, outcome, written, unit, path);
}

void exportBatchInteractively(QWidget& parent, DesktopPresenter& presenter, const PrintBatch& batch) {
    const QString title = QString::fromStdString(batch.title.str());
    QMessageBox ask(QMessageBox::Question, QStringLiteral("导出 PDF"),
                    QStringLiteral("共 %L1 份%2：合并为一个 PDF 文件，还是每份一个 PDF 文件放入一个文件夹？")
                        .arg(batch.count)
                        .arg(title),
                    QMessageBox::NoButton, &parent);
    QPushButton* oneFile = ask.addButton(QStringLiteral("一个 PDF 文件"), QMessageBox::AcceptRole);
    QPushButton* eachFile = ask.addButton(QStringLiteral("每份一个 PDF"), QMessageBox::AcceptRole);
    ask.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    ask.exec();
    const bool perDocument = ask.clickedButton() == eachFile;
    if (!perDocument && ask.clickedButton() != oneFile) return;
    const QString target =
        perDocument ? QFileDialog::getExistingDirectory(&parent, QStringLiteral("%1存放的文件夹").arg(title))
                    : QFileDialog::getSaveFileName(
                          &parent, QStringLiteral("导出 PDF"),
                          QString::fromStdString(exportFileName(batch.title.str(), DateTime::now(), ".pdf")),
                          QStringLiteral("PDF 文件 (*.pdf)"));
    if (target.isEmpty()) return;
    const QString unit = QStringLiteral("份");
    FileOutcome outcome;
    long written = 0;
    {
        TaskProgress progress(&parent, QStringLiteral("导出"), QStringLiteral("正在导出到 %1").arg(target),
                              unit);
        auto step = [&progress](long done, long total) { return progress.step(done, total); };
        outcome = perDocument ? exportBatchFolder(batch, target.toStdString(), step)
                              : exportBatchPdf(batch, target.toStdString(), step);
        written = progress.done();
    }
    tellOutcome(parent, presenter, outcome, written, unit, target);
}

}  // namespace acp
