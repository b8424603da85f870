#pragma once
// Text crosses into Qt here: GBK inside, UTF-8 QString on screen; and the application's set-up of
// fonts, icon and Qt's translations.
#include <QIcon>
#include <QString>
#include <string>
#include <string_view>

#include "host/runtime/text.h"

namespace acp {

inline QString qtext(std::string_view gbkBytes) {
    return QString::fromStdString(utf8(gbkBytes));
}
inline QString qtext(const GbkText& text) {
    return QString::fromStdString(utf8(text).str());
}
inline QString qtext(const Utf8& text) {
    return QString::fromStdString(text.str());
}
inline std::string gbkText(const QString& s) {
    return gbk(s.toStdString());
}

// The application's font set-up: the labels ask for "宋体"; an installed CJK face stands in for it.
void installFonts();
// The font the windows and pages use (the substituted "宋体").
QString hostFontFamily();
// The program's icon (from the resources built in), on every window of the application.
QIcon appIcon();
void installAppIcon();
// Before the application starts: Qt's own widgets (the file dialog's dates) in the Chinese locale,
// whatever the environment's.
void useChineseLocale();
// Qt's standard dialogs speak Chinese (Qt's installed translations, and the few texts they lack);
// false where they are missing.
bool installQtTranslations();

}  // namespace acp
