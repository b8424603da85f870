#pragma once
// The payable documents inquiry: the document list of the confirmed ranges, with the settlement,
// document and voucher drill-downs on the current document.
#include "module/frame/frame.h"

namespace acp {

class w_acp401 : public ResultWindow {
  public:
    explicit w_acp401(Session& session);

    bool ue_before_open() override;
    long ue_cus(int ai_select) override;
    std::optional<us_preview_parameter> previewRecord() override;
    void ue_print() override;
    void wf_retrieve();

    tvk_vo_toolbar dw_toolbar{*this, "dw_toolbar"};
    uo_dw_d dw_1{*this, "dw_1", "d_acp401_01"};
    DataViewControl dw_2{*this, "dw_2", "d_acp401_01_02"};
    DataViewControl dw_3{*this, "dw_3", "d_acp401_01_03"};
    DataViewControl dw_print{*this, "dw_print", "d_acp401_01_print"};  // the list as a report

    us_acr401_01 is_2;

  private:
    // The document dates asked for, as the report's heading names them ("" when none were).
    std::string periodText() const;
    // The days a window that opened this one handed over, for the title: "2026/03" for a month.
    std::string handedPeriod() const;
    bool shareReport();
    void openCriteria();
    void showSettlements(long row);
    void showVouchers(long row);
    void openDocument(long row);
};

}  // namespace acp
