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

// What poppler-utils' renderer says while drawing every page of `pdf` (into images under `dir`): a
// reader's complaint about the file's syntax, its fonts or its streams; empty for a sound file.
inline QString pdfRenderComplaints(const std::filesystem::path& pdf, const std::filesystem::path& dir) {
    QProcess renderer;
    renderer.start("pdftoppm", {"-r", "20", "-png", QString::fromStdString(pdf.string()),
                                QString::fromStdString((dir / "page").string())});
    if (!renderer.waitForFinished(60000) || renderer.exitCode() != 0)
        return "pdftoppm failed: " + QString::fromUtf8(renderer.readAllStandardError());
    return QString::fromUtf8(renderer.readAllStandardError());
}

}  // namespace acp::desktop_testing
