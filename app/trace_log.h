#pragma once
// The script runner's trace: keeps the events in order and, when given a stream, writes each one
// at once as a JSON line, so a trace file is complete up to the last event even if a run stops.
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/runtime/trace.h"

namespace acp {

class TraceLog : public Trace {
  public:
    explicit TraceLog(std::ostream* out = nullptr) : out_(out) {}
    void event(const nlohmann::json& e) override;
    const std::vector<nlohmann::json>& events() const { return events_; }

  private:
    std::ostream* out_;
    std::vector<nlohmann::json> events_;
};

}  // namespace acp
