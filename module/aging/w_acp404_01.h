#pragma once
// The aged payables' query-range dialog: the kind of unit, a code range with look-ups, the as-of
// date and the upper ends in days of the first five age bands.
#include <array>

#include "host/runtime/controls.h"
#include "host/services/w_large.h"
#include "module/aging/aging_criteria.h"
#include "module/frame/frame.h"
#include "module/frame/unit_criteria.h"

namespace acp {

class w_acp404_01 : public CodeRangeDialog<us_acp404_01> {
  public:
    explicit w_acp404_01(Session& session);

    uo_dropdownlistbox dx;
    Label st_1;
    Label st_3;
    uo_editmask rq;
    Label st_5;
    std::array<uo_editmask, kAgeBands - 1> ts;

    // Focus on the kind; the period's end and the default bands, or on a reopening (times 2) the
    // received criteria.
    void open() override;

  private:
    void layOut();
    void showReceived();
    std::string unitKind() const override;
    void confirmCriteria() override;
};

}  // namespace acp
