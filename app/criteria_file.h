#pragma once
// The script runner's memory of confirmed criteria: a JSON file (--state FILE) of dialog class ->
// control name -> text (UTF-8), read when the run starts and written whole at every confirmation.
// A link, a folder or another kind of file at the name is refused, and so is a file too large or
// nested too deep for a state file; a file refused is left as it is.
#include <string>

#include <nlohmann/json.hpp>

#include "host/runtime/criteria_memory.h"
#include "host/runtime/encoded_text.h"

namespace acp {

class CriteriaFile : public CriteriaMemory {
  public:
    // "" when `path` is missing (nothing kept yet) or read; else why it cannot be used.
    Utf8 load(const std::string& path);
    Criteria recall(const std::string& dialog) const override;
    void keep(const std::string& dialog, const Criteria& criteria) override;
    // The last write's failure, "" when every write went through.
    const Utf8& error() const { return error_; }

  private:
    std::string path_;
    nlohmann::json state_ = nlohmann::json::object();
    Utf8 error_;
};

}  // namespace acp
