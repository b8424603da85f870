#pragma once
// A report over a range of units and months: its query-range dialog at opening and on command 1,
// a one-row strip above the report that narrows it to one unit, and a print layout sharing the
// report's rows.
#include <string>
#include <vector>

#include "host/runtime/controls.h"
#include "host/services/records.h"
#include "module/frame/frame.h"

namespace acp {

// The hidden field of the ledger and the balance list that is 1 on the rows of a unit with a debit
// or credit in the period, else 0: what the strip's check box filters on.
inline constexpr const char* kUnitMovedField = "lyfse";

class UnitRangeReport : public ResultWindow {
  public:
    tvk_vo_toolbar dw_toolbar;
    GroupBox gb_1;
    uo_dw_d dw_2;  // the strip: picks one unit
    uo_dw_d dw_1;  // the report
    uo_dw_d dw_3;  // print layout, showing dw_1's rows

    us_acr402_01 is_1;
    std::string is_khdm;  // the unit last picked in the strip

    bool ue_before_open() override;
    long ue_cus(int ai_select) override;
    void ue_lock() override;
    void ue_query() override;

    // Retrieves the report for is_1's whole range.
    virtual void wf_retrieve();

  protected:
    UnitRangeReport(Session& session, std::string className, std::string dialogClass, std::string reportView,
                    std::string printView);

    // The report's retrieval arguments for the code range lower..upper and is_1's months.
    virtual std::vector<Value> reportArgs(Value lower, Value upper) const = 0;
    // The print heading's months as a modification: rq1.text = "yyyy.mm"  rq2.text = "yyyy.mm"
    std::string monthsModify() const;
    // Shows the print options for dw_3; when they answer print, prints `printed` at 100 %.
    void printAfterOptions(DataView& printed);

  private:
    // Binds the strip for is_1.dx and fills its list; at opening also its heading and the class
    // range defaults.
    void setUpStrip(bool opening);
    void narrowTo(const std::string& code);
    // Retrieves dw_1; units without movement stay hidden while the strip's check box is on.
    void retrieveReport(Value lower, Value upper);
    // The strip's check box: hides the units without debit or credit in the period, or shows them.
    void hideIdleUnits(bool hide);

    static std::string hideFilter();

    bool ib_hide_idle_ = false;

    std::string dialogClass_;

  protected:
    std::string inquiry_;  // what the window is called in the menu (GBK), for a drilled window's title
};

}  // namespace acp
