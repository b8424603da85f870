#include "module/dataviews/open_amount.h"

namespace acp {

std::string openAmountOf() {
    return "d.nje + coalesce((SELECT sum(s.ndfje - s.njfje) FROM v_acpb02_all s "
           "WHERE s.csfbs = d.csfbs AND s.cdjh = d.cdjh AND s.czcbs = '0'), 0)";
}

}  // namespace acp
