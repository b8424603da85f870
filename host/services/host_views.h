#pragma once
// Data views of the host application's libraries that the module opens (d_acr404_01).
#include "host/runtime/dataview/catalog.h"

namespace acp {
Utf8 addHostViews(Catalog& catalog);  // "" or the first registration error
}  // namespace acp
