#include "app/trace_log.h"

namespace acp {

void TraceLog::event(const nlohmann::json& e) {
    if (keep_) events_.push_back(e);
    if (out_) {
        // Invalid UTF-8 cannot reach here through traceText; replace rather than throw if it does.
        *out_ << e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out_->flush();
    }
}

}  // namespace acp
