#pragma once
// The desktop keeps the criteria a user confirmed in the user's settings (~/.config/acp/acp.conf),
// one group per dialog, so that 上次条件 finds them in a later session too.
#include "host/runtime/criteria_memory.h"

namespace acp {

class SettingsCriteria : public CriteriaMemory {
  public:
    Criteria recall(const std::string& dialog) const override;
    void keep(const std::string& dialog, const Criteria& criteria) override;
};

}  // namespace acp
