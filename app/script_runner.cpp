/*
 * Runs a script in-process for callers that want the whole outcome as one ScriptResult: no streams
 * are given to the runner, so dump text and trace events come back only in the result.
 */
#include "app/script_runner.h"

#include "app/host_setup.h"
#include "app/script_session.h"
#include "host/runtime/session.h"

namespace acp {

ScriptResult runScript(std::string_view script, const std::string& dbPath, CriteriaMemory* criteria) {
    ScriptRunner runner;  // outlives the session built on its presenter
    Host host;
    if (Utf8 error = host.prepare(dbPath); !error.empty()) {
        ScriptResult result;
        // The status for a run that could not start; a failing line gives 1.
        result.exitCode = 2;
        result.message = error;
        return result;
    }
    Session& session = host.start(runner.presenter());
    session.criteriaMemory = criteria;
    return runner.run(script, session);
}

}  // namespace acp
