#pragma once
// The headings the module's print layouts share.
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

}  // namespace acp
