#pragma once
// The script runner: drives the windows from a script of user actions through the script presenter,
// writing the trace. Used by `acp run --script` and, in-process, by the tests.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/runtime/encoded_text.h"

namespace acp {

class CriteriaMemory;

struct ScriptResult {
    int exitCode = 0;                   // 0 when every line ran and every expect held
    Utf8 message;                       // the failure; "" on success
    std::vector<nlohmann::json> trace;  // the trace events in order
    std::string output;                 // what dump printed (UTF-8)
};

// Runs `script` (UTF-8, one action a line) against the SQLite database at `dbPath`, keeping the
// criteria the dialogs confirm in `criteria` when one is given.
ScriptResult runScript(std::string_view script, const std::string& dbPath,
                       CriteriaMemory* criteria = nullptr);

}  // namespace acp
