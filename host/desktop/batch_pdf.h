#pragma once
// A batch of documents (print_batch.h) written as PDF: all into one file, or a file each into a
// folder. Either way what the user asked for appears whole or not at all.
#include <functional>
#include <string>

#include "host/runtime/file_message.h"

namespace acp {

struct PrintBatch;

// Told each document written (from 1) and how many are to be; false stops the writing.
using BatchProgress = std::function<bool(long done, long total)>;

// One PDF at `path` titled after the batch: each document starts a page and numbers its own pages.
// Stopped by `progress`: Cancelled, nothing written, an earlier file left alone.
FileOutcome exportBatchPdf(const PrintBatch& batch, const std::string& path,
                           const BatchProgress& progress = {});

// A PDF per document in `folder`, named by its file stem and ".pdf" (an earlier file of that name
// replaced). They are written aside in the folder first and moved in only once all are: stopped or
// failed while writing, no file of the batch is left and none replaced. The outcome names the folder.
FileOutcome exportBatchFolder(const PrintBatch& batch, const std::string& folder,
                              const BatchProgress& progress = {});

}  // namespace acp
