#pragma once
// What a user reads when a file could not be written (an export, a PDF) or pages not printed: a
// sentence of the program's own saying what failed and what the user can do, then the system's
// text for the administrator.
#include <string>

#include "host/runtime/encoded_text.h"

namespace acp {

// What became of writing a file, as the writers report it; the composer below says it.
struct FileOutcome {
    enum class Kind {
        Written,
        Cancelled,      // stopped by the user; nothing was written
        CannotWrite,    // the system refused: the folder, the permissions, the disk
        WrongEnding,    // the name ends in no type the export writes
        SheetTooLarge,  // more lines or columns than a worksheet holds
        BookTooLarge,   // more bytes than a workbook's sheet may take
        NoPdf,          // this build cannot paint a PDF
    };
    Kind kind = Kind::Written;
    std::string path;  // the file the user named, UTF-8
    Utf8 detail;       // the system's own text, for the administrator

    bool written() const { return kind == Kind::Written; }
};

// What a writer returns when the system refused it: CannotWrite, errno right after the failed
// call saying why (no text when it is 0).
FileOutcome refusedBySystem();

// Empty when the file was written.
GbkText fileMessage(const FileOutcome& outcome);

// Pages that could not be printed; `detail` is what the printing reported.
GbkText printFailedMessage(const Utf8& detail);

}  // namespace acp
