#include "host/desktop/criteria_settings.h"

#include <QSettings>

#include "host/desktop/qt_text.h"

namespace acp {

namespace {

QString groupOf(const std::string& dialog) {
    return QStringLiteral("criteria/") + QString::fromStdString(dialog);
}

}  // namespace

Criteria SettingsCriteria::recall(const std::string& dialog) const {
    QSettings settings("acp", "acp");
    settings.beginGroup(groupOf(dialog));
    Criteria criteria;
    for (const QString& name : settings.childKeys())
        criteria[name.toStdString()] = gbkText(settings.value(name).toString());
    return criteria;
}

void SettingsCriteria::keep(const std::string& dialog, const Criteria& criteria) {
    QSettings settings("acp", "acp");
    settings.remove(groupOf(dialog));
    settings.beginGroup(groupOf(dialog));
    for (const auto& [name, value] : criteria) settings.setValue(QString::fromStdString(name), qtext(value));
}

}  // namespace acp
