/*
 * Stores window sizes and list column widths in QSettings, under keys built from window, list and
 * column names. Both sides of each pair use the same key() overload, so changing a path there
 * loses what users have stored.
 */
#include "host/desktop/window_settings.h"

#include <QSettings>

namespace acp {

namespace {

QString key(const std::string& className) {
    return QStringLiteral("windows/%1/size").arg(QString::fromStdString(className));
}

QString key(const ColumnPlace& place) {
    return QStringLiteral("windows/%1/columns/%2/%3")
        .arg(QString::fromStdString(place.window), QString::fromStdString(place.list),
             QString::fromStdString(place.column));
}

}  // namespace

QSize rememberedWindowSize(const std::string& className) {
    const QSize size = QSettings("acp", "acp").value(key(className)).toSize();
    // A missing entry reads as an invalid size and is returned as such.
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

void rememberWindowSize(const std::string& className, QSize size) {
    if (size.isValid() && !size.isEmpty()) QSettings("acp", "acp").setValue(key(className), size);
}

int rememberedColumnWidth(const ColumnPlace& place) {
    bool ok = false;
    const int width = QSettings("acp", "acp").value(key(place)).toInt(&ok);
    // 0 means no width is remembered.
    return ok && width > 0 ? width : 0;
}

void rememberColumnWidth(const ColumnPlace& place, int width) {
    if (width > 0) QSettings("acp", "acp").setValue(key(place), width);
}

}  // namespace acp
