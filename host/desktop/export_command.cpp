#include "host/desktop/export_command.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include "host/desktop/desktop.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/task_progress.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/datetime.h"
#include "host/services/grid_export.h"

namespace acp {

namespace {

// The note where the user looks: the main window's status line, or a message of its own.
void note(QWidget& parent, const QString& text) {
    if (auto* main = qobject_cast<QMainWindow*>(parent.window())) {
        main->statusBar()->showMessage(text);
        return;
    }
    QMessageBox::information(&parent, QStringLiteral("导出"), text);
}

}  // namespace

void exportInteractively(QWidget& parent, DataView& view, ExportKind kind, const std::string& subject) {
    const bool pdf = kind == ExportKind::Pdf;
    const QString suggested = QString::fromStdString(exportFileName(
        subject.empty() ? view.dataObject() : subject, DateTime::now(), pdf ? ".pdf" : ".xlsx"));
    const QString path = QFileDialog::getSaveFileName(
        &parent, pdf ? QStringLiteral("导出 PDF") : QStringLiteral("导出表格"), suggested,
        pdf ? QStringLiteral("PDF 文件 (*.pdf)") : QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    if (!path.isEmpty()) exportToFile(parent, view, kind, path);
}

QString exportToFile(QWidget& parent, DataView& view, ExportKind kind, const QString& path) {
    const bool pdf = kind == ExportKind::Pdf;
    const QString unit = pdf ? QStringLiteral("页") : QStringLiteral("行");
    Utf8 error;
    long written = 0;
    {
        TaskProgress progress(&parent, QStringLiteral("导出"), QStringLiteral("正在导出到 %1").arg(path),
                              unit);
        auto step = [&progress](long done, long total) { return progress.step(done, total); };
        bool cancelled = false;
        const std::string target = path.toStdString();
        if (pdf) {
            // The file writers speak UTF-8, as their headers say.
            error = Utf8(writeWhole(target, [&](const std::string& temp) {
                Utf8 e;
                if (!writePdf(view, temp, e, step, &cancelled) && e.empty())
                    e = Utf8(cancelled ? kExportCancelled : "cannot write " + target);
                return e.str();
            }));
        } else {
            error = Utf8(exportGrid(view, target, step));
        }
        written = progress.done();
    }
    if (error == kExportCancelled) {
        const QString text = QStringLiteral("导出已取消，没有写入 %1").arg(path);
        note(parent, text);
        return text;
    }
    if (!error.empty()) {
        QMessageBox::warning(&parent, QStringLiteral("导出"), QStringLiteral("导出失败：") + qtext(error));
        return {};
    }
    const QString text = QStringLiteral("已导出 %L1 %2到 %3").arg(written).arg(unit).arg(path);
    note(parent, text);
    return text;
}

}  // namespace acp
