#pragma once
// The open documents behind one cell of the aged payables: a unit's documents of one age band (or of
// every band), each with its open amount at the as-of date and its age in days; a double-click
// opens a document's detail.
#include "host/runtime/controls.h"
#include "module/aging/w_acp404.h"
#include "module/frame/frame.h"

namespace acp {

class w_acp404_02 : public DetailWindow {
  public:
    explicit w_acp404_02(Session& session);

    tvk_vo_toolbar dw_toolbar;
    uo_dw_d dw_1;

    AgingBand is_1;

    void open() override;
};

}  // namespace acp
