/*
 * Registers the installed fonts of a CJK list as substitutes for 宋体 and its SimSun aliases, then
 * makes 宋体 the widget application's default; with none installed it changes nothing.
 */
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "host/desktop/qt_text.h"

namespace acp {

QString hostFontFamily() {
    return QStringLiteral("宋体");
}

// Call after the application object exists: QFontDatabase needs a QGuiApplication.
void installFonts() {
    // Serif first, as "宋体" is a serif face; sans where no serif CJK face is installed.
    const QStringList candidates = {"Noto Serif CJK SC", "Noto Sans CJK SC", "Source Han Serif SC",
                                    "WenQuanYi Zen Hei", "AR PL UMing CN"};
    QStringList installed;
    const QStringList families = QFontDatabase::families();
    for (const QString& c : candidates)
        if (families.contains(c)) installed << c;
    if (installed.isEmpty()) return;
    // Qt tries substitutes in list order, so the candidates' order decides the face.
    for (const QString& alias : {hostFontFamily(), QStringLiteral("SimSun"), QStringLiteral("NSimSun")})
        QFont::insertSubstitutions(alias, installed);
    // Under a non-widget application the cast gives null, and only the substitutions apply.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QFont font(hostFontFamily());
        font.setPointSizeF(10);
        QApplication::setFont(font);
    }
}

}  // namespace acp
