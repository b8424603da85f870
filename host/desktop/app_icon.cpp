#include <QApplication>
#include <QIcon>

#include "host/desktop/qt_text.h"

namespace acp {

QIcon appIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/acp-%1.png").arg(size));
    return icon;
}

void installAppIcon() {
    QApplication::setWindowIcon(appIcon());
}

}  // namespace acp
