#pragma once
// Documents printed one after another, each from a print layout of its own (a letter per supplier):
// the presenter asks where they go and writes them with its progress and cancel.
#include <functional>
#include <string>

#include "host/runtime/encoded_text.h"

namespace acp {

class DataView;

struct PrintBatch {
    Utf8 title;  // what the batch is ("询证函"): the PDF's title and the progress dialog's subject
    long count = 0;
    // Document i (0-based) in its print layout; its page numbers count its own pages.
    std::function<DataView&(long i)> document;
    // Document i's own file name without its ending, for one file each: no folder, no separator.
    std::function<Utf8(long i)> fileStem;
};

}  // namespace acp
