/*
 * Turns runtime values into JSON for the trace, giving text both as readable UTF-8 and as hex,
 * because the conversion replaces undecodable bytes and only the hex keeps them.
 */
#include "host/runtime/trace.h"

#include "host/runtime/text.h"

namespace acp {

nlohmann::json traceText(const std::string& gbkText) {
    return {{"text", utf8(gbkText)}, {"gbk", hex(gbkText)}};
}

nlohmann::json traceText(const GbkText& text) {
    return traceText(text.str());
}

nlohmann::json traceValue(const Value& v) {
    if (v.isNull()) return nullptr;
    if (v.isText()) return traceText(v.text());
    if (v.isDecimal()) return v.decimal().toString();
    if (v.isLong()) return v.integer();
    if (v.isDouble()) return v.number();
    return v.dateTime().iso();
}

}  // namespace acp
