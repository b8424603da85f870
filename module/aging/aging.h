#pragma once
#include <string>
#include <vector>

#include "host/runtime/datetime.h"
#include "host/runtime/value.h"

namespace acp {
class Session;
void registerAgingWindows(Session& session);  // w_acp404, w_acp404_01, w_acp404_02

// What another inquiry needs to age a balance as the aged payables do, in their default bands: the
// band arguments of the supplier views (d_acp404_*, after the code range) at the end of `asOf`, and
// band 1..6's heading (GBK).
std::vector<Value> defaultBandArgs(const DateTime& asOf);
std::string defaultBandHeading(int band);
}  // namespace acp
