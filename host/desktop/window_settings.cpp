#include "host/desktop/window_settings.h"

#include <QSettings>

namespace acp {

namespace {

QString key(const std::string& className) {
    return QStringLiteral("windows/%1/size").arg(QString::fromStdString(className));
}

}  // namespace

QSize rememberedWindowSize(const std::string& className) {
    const QSize size = QSettings("acp", "acp").value(key(className)).toSize();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

void rememberWindowSize(const std::string& className, QSize size) {
    if (size.isValid() && !size.isEmpty()) QSettings("acp", "acp").setValue(key(className), size);
}

}  // namespace acp
