#pragma once
// A result window's export commands: the user names the file, the list is written as a table
// (XLSX or CSV by the file's ending) or as its print layout (PDF).
#include <string>

class QWidget;

namespace acp {

class DataView;

enum class ExportKind { Table, Pdf };

// Asks for the file (dialogs parented on `parent`, the name suggested from `subject`, what the
// window shows, UTF-8) and writes `view` to it; a failure is a message.
void exportInteractively(QWidget& parent, DataView& view, ExportKind kind, const std::string& subject);

}  // namespace acp
