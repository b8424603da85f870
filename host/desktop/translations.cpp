#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <utility>

#include "host/desktop/qt_text.h"

namespace acp {

namespace {

// Texts of Qt's own widgets that its installed Chinese translations lack.
class MissingQtTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        static const QHash<std::pair<QByteArray, QByteArray>, QString> texts = {
            {{"QAbstractFileIconProvider", "Folder"}, QStringLiteral("文件夹")},
            {{"QAbstractFileIconProvider", "Drive"}, QStringLiteral("驱动器")},
            {{"QAbstractFileIconProvider", "File"}, QStringLiteral("文件")},
            {{"QAbstractFileIconProvider", "%1 File"}, QStringLiteral("%1 文件")},
        };
        return texts.value({QByteArray(context), QByteArray(source)});
    }
};

}  // namespace

void useChineseLocale() {
    // Qt's widgets take dates and texts from the environment's locale: the time and messages
    // categories become Chinese whatever it is. A locale set for everything keeps its other
    // categories (characters, numbers) as they were.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        for (const char* category :
             {"LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_PAPER", "LC_NAME", "LC_ADDRESS",
              "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
            qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "zh_CN.UTF-8");
    qputenv("LC_MESSAGES", "zh_CN.UTF-8");
    qputenv("LANGUAGE", "zh_CN");
}

bool installQtTranslations() {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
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
