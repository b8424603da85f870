#include "host/desktop/export_command.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QStatusBar>

#include "host/desktop/desktop.h"
#include "host/desktop/presenter.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/task_progress.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/datetime.h"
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

}  // namespace

void exportInteractively(QWidget& parent, DesktopPresenter& presenter, DataView& view, ExportKind kind,
                         const std::string& subject) {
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

}  // namespace acp
