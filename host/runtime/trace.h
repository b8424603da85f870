#pragma once
// The trace: JSON lines, one object per event. Values are encoded as the script interface states:
// text {"text": UTF-8, "gbk": hex}, decimal as its exact string, integer as a number, date-time
// "yyyy-mm-dd hh:mm:ss", null as null.
#include <nlohmann/json.hpp>

#include "host/runtime/encoded_text.h"
#include "host/runtime/value.h"

namespace acp {

nlohmann::json traceValue(const Value& v);
nlohmann::json traceText(const std::string& gbkText);
nlohmann::json traceText(const GbkText& text);

class Trace {
  public:
    virtual ~Trace() = default;
    virtual void event(const nlohmann::json& e) = 0;  // e has "event" and the event's fields
};

}  // namespace acp
