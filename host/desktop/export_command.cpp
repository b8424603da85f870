#include "host/desktop/export_command.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStatusBar>

#include "host/desktop/desktop.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/datetime.h"
#include "host/services/grid_export.h"

namespace acp {

namespace {

constexpr int kShowProgressAfterMs = 500;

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
    QProgressDialog progress(pdf ? QStringLiteral("正在导出 PDF…") : QStringLiteral("正在导出表格…"),
                             QStringLiteral("取消"), 0, 100, &parent);
    progress.setObjectName("export_progress");
    progress.setWindowTitle(QStringLiteral("导出"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kShowProgressAfterMs);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const QString unit = pdf ? QStringLiteral("页") : QStringLiteral("行");
    long written = 0;
    auto step = [&](long done, long total) {
        written = done;
        progress.setMaximum(static_cast<int>(std::max(1L, total)));
        progress.setLabelText(
            QStringLiteral("正在导出到 %1…  %L2 / %L3 %4").arg(path).arg(done).arg(total).arg(unit));
        progress.setValue(static_cast<int>(done));
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    std::string error;
    bool cancelled = false;
    const std::string target = path.toStdString();
    if (pdf) {
        error = writeWhole(target, [&](const std::string& temp) {
            std::string e;
            if (!writePdf(view, temp, e, step, &cancelled) && e.empty())
                e = cancelled ? kExportCancelled : "cannot write " + target;
            return e;
        });
    } else {
        error = exportGrid(view, target, step);
    }
    progress.close();
    if (error == kExportCancelled) {
        const QString text = QStringLiteral("导出已取消，没有写入 %1").arg(path);
        note(parent, text);
        return text;
    }
    if (!error.empty()) {
        QMessageBox::warning(&parent, QStringLiteral("导出"),
                             QStringLiteral("导出失败：") + QString::fromStdString(error));
        return {};
    }
    const QString text = QStringLiteral("已导出 %L1 %2到 %3").arg(written).arg(unit).arg(path);
    note(parent, text);
    return text;
}

}  // namespace acp
