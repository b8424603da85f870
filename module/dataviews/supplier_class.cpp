/*
 * Builds SQL fragments around one shared test for a known class, so that placing a supplier and
 * listing the units agree on who is unclassified.
 */
#include "module/dataviews/supplier_class.h"

namespace acp {
namespace {

std::string knownClass(const std::string& code) {
    return "SELECT c.cgyslx FROM v_acr_gyslx c WHERE c.cgyslx = " + code + " AND c.cgyslx <> ''";
}

}  // namespace

std::string classOfSupplier(const std::string& alias) {
    // An empty, NULL or unlisted class finds no row, and coalesce turns that into ''.
    return "coalesce((" + knownClass(alias + ".cgyslx") + "), '')";
}

std::string classUnits() {
    // The unclassified row needs a lower bound no greater than ''.
    return "SELECT cgyslx AS code, cgyslxsm AS name FROM v_acr_gyslx "
           "WHERE cgyslx <> '' AND cgyslx BETWEEN :as_dm1 AND :as_dm2 UNION ALL SELECT '', '' "
           "WHERE '' BETWEEN :as_dm1 AND :as_dm2 AND " +
           anyUnclassifiedSupplier();
}

std::string anyUnclassifiedSupplier() {
    return "EXISTS (SELECT 1 FROM sysc12 u WHERE NOT EXISTS (" + knownClass("u.cgyslx") + "))";
}

}  // namespace acp
