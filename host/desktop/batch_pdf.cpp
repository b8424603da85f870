/*
 * Turns a batch of documents into PDF, as one file or as a file per document. Both ways run the
 * same painting loop inside the callback given to writePdfFile, over the whole batch at once or
 * over one document at a time. The loop returns false for a failure and for a stop by the user
 * alike, so a `stopped` flag shared with the caller tells them apart. The folder export checks the
 * names, writes aside, then moves the files, in that order.
 */
#include "host/desktop/batch_pdf.h"

#include <stdlib.h>

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/desktop/page_paint.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/page_model.h"
#include "host/runtime/print_batch.h"
#include "host/services/whole_file.h"

namespace acp {
namespace {

// Paints documents `from`..`to` of the batch with one painter (ending it ends the file), each from
// a page of its own; `progress` hears of each, counted from `done` of `total`.
bool paintDocuments(QPdfWriter& writer, const PrintBatch& batch, long from, long to, Utf8& error,
                    const BatchProgress& progress, long total, bool& stopped) {
    QPainter painter;
    for (long i = from; i <= to; ++i) {
        DataView& document = batch.document(i);
        PageSetup setup;
        setup.zoom = document.zoom();
        // The layout is set before begin, which opens the first page with it; only later documents
        // ask for a new page, so no blank page comes first.
        if (i == from) {
            writer.setPageLayout(layoutFor(setup));
            if (!painter.begin(&writer)) {
                error = Utf8("cannot open the PDF file for painting");
                return false;
            }
        } else if (!writer.newPage()) {
            error = Utf8("cannot start a new page");
            painter.end();
            return false;
        }
        if (!paintModel(painter, writer, document.pages(setup), error)) {
            painter.end();
            return false;
        }
        // Counts by place in the batch, not in this file: with three documents both exports report
        // 1, 2 and 3 of 3. A false after the last document still cancels.
        if (progress && !progress(i + 1, total)) {
            stopped = true;
            painter.end();
            return false;
        }
    }
    return painter.end();
}

// A name the folder reads as nothing but a file of its own.
bool plainFileName(const std::string& name) {
    // A slash would lead out of the folder the file is meant for, and a zero byte would cut the
    // path short where the system reads it.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

FileOutcome cannotWrite(const std::string& path, Utf8 detail) {
    return {FileOutcome::Kind::CannotWrite, path, std::move(detail)};
}

}  // namespace

FileOutcome exportBatchPdf(const PrintBatch& batch, const std::string& path, const BatchProgress& progress) {
    // Without a document the painter would never begin, and there would be no page to write.
    if (batch.count < 1) return cannotWrite(path, Utf8("nothing to write"));
    return writeWhole(path, [&](const std::string& temp) {
        Utf8 error;
        bool stopped = false;
        if (writePdfFile(temp, batch.title.str(), error, [&](QPdfWriter& writer) {
                return paintDocuments(writer, batch, 0, batch.count - 1, error, progress, batch.count,
                                      stopped);
            }))
            return FileOutcome{};
        return FileOutcome{
            stopped ? FileOutcome::Kind::Cancelled : FileOutcome::Kind::CannotWrite, {}, error};
    });
}

FileOutcome exportBatchFolder(const PrintBatch& batch, const std::string& folder,
                              const BatchProgress& progress) {
    namespace fs = std::filesystem;
    if (batch.count < 1) return cannotWrite(folder, Utf8("nothing to write"));
    std::vector<std::string> names;
    // All names are checked before anything is created, so a bad one leaves the folder untouched.
    for (long i = 0; i < batch.count; ++i) {
        std::string name = batch.fileStem(i).str() + ".pdf";
        if (!plainFileName(name)) return cannotWrite(folder, Utf8("not a plain file name: " + name));
        names.push_back(std::move(name));
    }
    // A private folder beside the files' places (mode 0700, a fresh name), so that moving them in
    // renames within one file system and nobody else can put anything in their way.
    std::string aside = (fs::path(folder) / ".acp-batch-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so from here on `aside` holds the real name.
    if (!::mkdtemp(aside.data())) {
        FileOutcome refused = refusedBySystem();
        refused.path = folder;
        return refused;
    }
    // Clean-up has an error code of its own, so that its failure neither throws nor changes the
    // outcome reported.
    std::error_code ignored;
    const auto discard = [&] { fs::remove_all(aside, ignored); };
    for (long i = 0; i < batch.count; ++i) {
        Utf8 error;
        bool stopped = false;
        const std::string file = (fs::path(aside) / names[static_cast<std::size_t>(i)]).string();
        if (!writePdfFile(file, batch.title.str(), error, [&](QPdfWriter& writer) {
                return paintDocuments(writer, batch, i, i, error, progress, batch.count, stopped);
            })) {
            discard();
            if (stopped) return {FileOutcome::Kind::Cancelled, folder, {}};
            return cannotWrite(folder, error);
        }
    }
    // Reached only once each document is written. If the third of five renames fails, the first
    // two files stay in the folder and discard removes the rest.
    for (const std::string& name : names) {
        std::error_code failed;
        fs::rename(fs::path(aside) / name, fs::path(folder) / name, failed);
        if (failed) {
            discard();
            return cannotWrite(folder, Utf8(failed.message()));
        }
    }
    discard();
    return {FileOutcome::Kind::Written, folder, {}};
}

}  // namespace acp
