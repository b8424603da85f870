#pragma once
// What a PDF reader finds in a written PDF: its pages' text and its title, as poppler-utils'
// pdftotext and pdfinfo read them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <filesystem>

namespace acp::desktop_testing {

inline QString popplerOutput(const QString& program, const QStringList& arguments) {
    QProcess reader;
    reader.start(program, arguments);
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " (poppler-utils) failed: " << reader.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// The text of pages `first`..`last`, blanks and line breaks taken out.
inline QString pdfText(const std::filesystem::path& pdf, int first = 1, int last = 1) {
    QString text = popplerOutput("pdftotext", {"-f", QString::number(first), "-l", QString::number(last),
                                               "-enc", "UTF-8", QString::fromStdString(pdf.string()), "-"});
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The document's title, as its properties show it.
inline QString pdfTitle(const std::filesystem::path& pdf) {
    const QString info = popplerOutput("pdfinfo", {"-enc", "UTF-8", QString::fromStdString(pdf.string())});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Title:\\s*(.*)$"), QRegularExpression::MultilineOption)
            .match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

}  // namespace acp::desktop_testing
