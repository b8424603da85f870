#pragma once
// How the views by supplier class place a supplier: a supplier whose class is empty or not in the
// class table belongs to the unclassified unit (code ''), so that by class every supplier is counted
// once. The same SQL on every backend.
#include <string>

namespace acp {

// The class unit of the supplier row `alias` of sysc12.
std::string classOfSupplier(const std::string& alias);
// Every class unit of the range :as_dm1 .. :as_dm2 as (code, name): the classes of the table, and
// the unclassified unit where a supplier belongs to it, with an empty name: the statement stays
// ASCII, and the window names the unit (unclassifiedName(), unit_criteria.h).
std::string classUnits();
// The condition that some supplier belongs to the unclassified unit.
std::string anyUnclassifiedSupplier();

}  // namespace acp
