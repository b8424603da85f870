/*
 * Text that DateTime::parse rejects gives kNoDate, so callers see no failure.
 */
#include "host/runtime/convert.h"

namespace acp {

DateTime dateFromText(std::string_view text) {
    if (auto t = DateTime::parse(text)) return t->date();
    return kNoDate;
}

}  // namespace acp
