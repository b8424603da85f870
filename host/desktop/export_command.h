#pragma once
// A result window's export commands: the user names the file, the list is written as a table
// (XLSX or CSV by the file's ending) or as its print layout (PDF).
#include <QString>
#include <string>

class QWidget;

namespace acp {

class DataView;
class DesktopPresenter;
struct PrintBatch;

enum class ExportKind { Table, Pdf };

// Asks for the file (dialogs parented on `parent`, the name suggested from `subject`, what the
// window shows, UTF-8) and writes `view` to it as exportToFile does, titled `subject`.
void exportInteractively(QWidget& parent, DesktopPresenter& presenter, DataView& view, ExportKind kind,
                         const std::string& subject);

// Writes `view` to `path` with a progress dialog that shows within half a second and can cancel (a
// cancelled export writes nothing and leaves an earlier file alone). Ends with a short note of what
// was written where, or that nothing was, in the main window's status line (else the presenter's
// message box), and returns it; a failure is the presenter's message box (fileMessage). The sheet
// or the PDF is titled `title` (UTF-8, the report's title).
QString exportToFile(QWidget& parent, DesktopPresenter& presenter, DataView& view, ExportKind kind,
                     const QString& path, const std::string& title = {});

// Asks whether the batch goes into one PDF or a PDF each into a folder, then for the file or the
// folder, and writes it with a progress dialog that can cancel; ends as exportToFile does.
void exportBatchInteractively(QWidget& parent, DesktopPresenter& presenter, const PrintBatch& batch);

}  // namespace acp
