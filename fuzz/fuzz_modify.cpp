// The property parser of the data-view control (modify) on arbitrary text, and the filter and sort
// texts of the query command, on a print view with header texts and a few rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/runtime/dataview/dataview.h"
#include "module/dataviews/dataviews.h"

namespace {

using namespace acp;

struct Fixture {
    Catalog catalog;
    Fixture() {
        if (!addModuleViews(catalog).empty()) std::abort();
    }
};

}  // namespace

// The first byte chooses the call: modify, setFilter or setSort; the rest is its text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture f;
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    DataView dv(f.catalog);
    if (!dv.setDataObject("d_acp403_01_print")) std::abort();
    for (int i = 0; i < 3; ++i) {
        long row = dv.insertRow(0);
        // the last code is long, so that a filter's concatenations can reach the bound on texts
        dv.setItem(row, "cdwdm", Value(std::string(i == 2 ? 2000 : 1, static_cast<char>('a' + i))));
        dv.setItem(row, "nqcye", Value(Decimal::fromInt(100 - i)));
    }
    switch (data[0] % 3) {
        case 0: {
            const int zoom = dv.zoom();
            const std::string before = dv.objectText("rq1");
            // A refused text changes nothing.
            if (!dv.modify(text).empty() && (dv.zoom() != zoom || dv.objectText("rq1") != before))
                std::abort();
            break;
        }
        case 1:
            // A refused filter keeps the rows.
            if (!dv.setFilter(text).empty() && dv.rowCount() != 3) std::abort();
            break;
        case 2:
            if (!dv.setSort(text).empty() && dv.rowCount() != 3) std::abort();
            break;
    }
    return 0;
}
