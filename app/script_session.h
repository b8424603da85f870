#pragma once
// The script presenter and the line interpreter. The session is built on presenter(); run() feeds
// the script's lines to the topmost window, and every modal run (runModal) takes the following lines
// until its window has closed. The first failing line ends the run with one message.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/script_runner.h"
#include "host/runtime/presenter.h"
#include "host/runtime/trace.h"

namespace acp {

class Session;

class ScriptRunner {
  public:
    // `output` receives what dump prints and `traceOut` the trace's JSON lines as they happen (both
    // optional). With `keep` the result holds them as well; without it nothing of them stays in
    // memory, however long the run.
    explicit ScriptRunner(std::ostream* output = nullptr, std::ostream* traceOut = nullptr, bool keep = true);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // The usage of every action and check a script line can hold ("type CONTROL TEXT",
    // "expect rows CONTROL N"), in the order the manual gives them.
    static std::vector<std::string> actionUsages();

    Presenter& presenter();
    Trace& trace();

    // Runs the script over `session`, which must have been built on presenter(); sets its trace.
    ScriptResult run(std::string_view script, Session& session);

  private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace acp
