#pragma once
// Where the criteria a user confirmed in a query-range dialog are kept between runs, so that a
// dialog can offer them again on request: the desktop keeps them in the user's settings, the script
// runner in the file its --state option names. A session without one remembers nothing.
#include <map>
#include <string>

namespace acp {

// A dialog's criteria: control name -> its text, or "1" / "0" for a check box or radio button (GBK).
using Criteria = std::map<std::string, std::string>;

class CriteriaMemory {
  public:
    virtual ~CriteriaMemory() = default;
    // What was kept for `dialog` (its class name); empty when nothing was.
    virtual Criteria recall(const std::string& dialog) const = 0;
    virtual void keep(const std::string& dialog, const Criteria& criteria) = 0;
};

}  // namespace acp
