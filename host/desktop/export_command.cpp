#include "host/desktop/export_command.h"

#include <QFileDialog>
#include <QMessageBox>

#include "host/desktop/desktop.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/datetime.h"
#include "host/services/grid_export.h"

namespace acp {

void exportInteractively(QWidget& parent, DataView& view, ExportKind kind, const std::string& subject) {
    const bool pdf = kind == ExportKind::Pdf;
    const QString suggested = QString::fromStdString(exportFileName(
        subject.empty() ? view.dataObject() : subject, DateTime::now(), pdf ? ".pdf" : ".xlsx"));
    const QString path = QFileDialog::getSaveFileName(
        &parent, pdf ? QStringLiteral("导出 PDF") : QStringLiteral("导出表格"), suggested,
        pdf ? QStringLiteral("PDF 文件 (*.pdf)") : QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    if (path.isEmpty()) return;
    std::string error;
    if (pdf) {
        if (!writePdf(view, path.toStdString(), error) && error.empty()) error = "cannot write the PDF";
    } else {
        error = exportGrid(view, path.toStdString());
    }
    if (!error.empty())
        QMessageBox::warning(&parent, QStringLiteral("导出"),
                             QStringLiteral("导出失败：") + QString::fromStdString(error));
}

}  // namespace acp
