#pragma once
// The items and band objects that more than one of the module's layouts shows.
#include <string>
#include <vector>

#include "host/runtime/dataview/definition.h"

namespace acp {

// The layout's title t_title, centred, in `fontSize` points.
BandObject reportTitle(std::string text, int fontSize);

// A report's heading: its title over a row with the text t_period (the window sets it) under the
// column `periodUnder`, the print date under `printedUnder` and page x of y under `pageUnder`.
std::vector<BandObject> periodHeading(std::string title, std::string periodUnder, std::string printedUnder,
                                      std::string pageUnder);

// The summary line of a list with totals of nje and nye, the computes named and reckoned as given.
std::vector<BandObject> totals(const std::string& njeName, const std::string& njeExpr,
                               const std::string& nyeName, const std::string& nyeExpr);

}  // namespace acp
