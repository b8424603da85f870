// A zero amount reads 0.00 wherever a view of the module shows or prints it, never ".00": every
// number pattern of every view has a digit before its point.
#include <gtest/gtest.h>

#include "host/runtime/convert.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/decimal.h"
#include "module/dataviews/dataviews.h"

namespace acp {
namespace {

TEST(ZeroAmounts, EveryNumberPatternOfTheModulesViewsShowsZeroAsADigit) {
    Catalog catalog;
    ASSERT_EQ(addModuleViews(catalog), "");
    int patterns = 0;
    auto check = [&](const std::string& view, const std::string& pattern) {
        if (pattern.find('#') == std::string::npos && pattern.find('0') == std::string::npos) return;
        if (pattern.find_first_of("yYmMdDhH") != std::string::npos) return;  // a date pattern
        ++patterns;
        for (const char* amount : {"0", "0.5", "-0.5"}) {
            const std::string shown = toText(Value(Decimal::parse(amount).value()), pattern);
            EXPECT_NE(shown.find_first_of("0123456789"), std::string::npos) << view << " " << pattern;
            EXPECT_FALSE(shown.starts_with(".") || shown.starts_with("-."))
                << view << " " << pattern << ": " << shown;
        }
    };
    for (const std::string& name : catalog.names()) {
        const auto compiled = catalog.find(name);
        ASSERT_TRUE(compiled);
        for (const auto& item : compiled->def.detail) check(name, item.pattern);
        for (const auto* band : {&compiled->def.header, &compiled->def.footer, &compiled->def.summary})
            for (const auto& o : *band) check(name, o.pattern);
    }
    EXPECT_GT(patterns, 20);
}

}  // namespace
}  // namespace acp
