#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "host/desktop/qt_text.h"

namespace acp {

bool installQtTranslations() {
    // Qt's own dialogs (print, file, message boxes) in Chinese, from Qt's installed translations.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace acp
