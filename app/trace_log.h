#pragma once
// The script runner's trace: writes each event at once as a JSON line when given a stream, so a
// trace file is complete up to the last event even if a run stops, and keeps the events in order
// when asked to (in-process runs read them back; a long run from the command line keeps none, so
// its memory does not grow with its events).
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/runtime/trace.h"

namespace acp {

class TraceLog : public Trace {
  public:
    explicit TraceLog(std::ostream* out = nullptr, bool keep = true) : out_(out), keep_(keep) {}
    void event(const nlohmann::json& e) override;
    const std::vector<nlohmann::json>& events() const { return events_; }

  private:
    std::ostream* out_;
    bool keep_;
    std::vector<nlohmann::json> events_;
};

}  // namespace acp
