#include <QApplication>
#include <QDir>
#include <QIcon>

#include "host/desktop/qt_text.h"

namespace acp {

QIcon appIcon() {
    // Every size the build put in the resources (host/desktop/CMakeLists.txt lists them).
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files, QDir::Name))
        icon.addFile(file.filePath());
    return icon;
}

void installAppIcon() {
    QApplication::setWindowIcon(appIcon());
}

}  // namespace acp
