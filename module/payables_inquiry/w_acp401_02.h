#pragma once
// One payable document, read-only, opened modally with its document number as text parameter.
#include "module/frame/frame.h"

namespace acp {

class w_acp401_02 : public DetailWindow {
  public:
    explicit w_acp401_02(Session& session);

    void open() override;
    // The controls keep their places when the size changes.
    void resize(int newWidth, int newHeight) override;

    tvk_vo_toolbar dw_toolbar{*this, "dw_toolbar"};
    DataViewControl dw_1{*this, "dw_1", "d_acp401_02"};
    CommandButton cb_1{*this, "cb_1", "关闭"_gbk};
};

}  // namespace acp
