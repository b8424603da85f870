#pragma once
// The criteria of the inquiries over a range of units (single suppliers or supplier classes) and a
// range of months: the fixed values, the forms a month takes, and the query-range dialog both
// inquiries build on. Texts are GBK.
#include <optional>
#include <string>

#include "host/runtime/controls.h"
#include "host/runtime/text.h"
#include "host/runtime/value.h"
#include "host/services/records.h"
#include "host/services/w_large.h"
#include "module/frame/frame.h"

namespace acp {

const std::string& supplierKind();       // 供应商
const std::string& supplierClassKind();  // 供应商分类
// The open upper end of a supplier-code range: the byte pair 0xFE 0xA0 six times.
const std::string& supplierUpperBound();
inline const std::string kSupplierLowerBound = " ";
// The open ends of a class-code range: "" (which the unclassified unit's code is) and the 0xFE 0xA0
// bound, so that no class, however it sorts, falls outside the default range.
const std::string& classLowerBound();
const std::string& classUpperBound();
// The unit of the suppliers whose class is empty or not in the class table (code ""): 未分类.
const std::string& unclassifiedName();
inline const std::string kFirstMonth = "190001";
inline const std::string kLastMonth = "207906";

// A month box's text as six digits: characters 1-4 and 6-7 of the untrimmed text. A box that holds
// no month (null, blank, "none", "0000/00") gives `fallback`.
std::string monthFromBox(const std::optional<std::string>& boxText, const std::string& fallback);
// Six digits as a month box shows them ("yyyy/mm") and as a printed heading shows them ("yyyy.mm").
std::string monthForBox(const std::optional<std::string>& digits);
std::string monthForHeading(const std::optional<std::string>& digits);

// A text field of a criteria record as a retrieval argument; a null field stays null.
Value textArg(const std::optional<std::string>& text);

// The code look-up of a unit box for `kind` (f_code_name over the suppliers or the classes): a refused
// code keeps the focus in the box, an accepted one entered by Enter moves it to `next`. No kind
// chosen: a message and no look-up.
void lookUpUnitCode(w_small& dialog, const std::string& kind, uo_singleedit& box, Control& next);

// A code range of `kind` as the dialogs take it: each box's trimmed text, or for an empty box the
// kind's open end (suppliers " " and the 0xFE 0xA0 bound, classes "" and the same bound); for another kind an
// empty box leaves its field as it was.
void takeUnitCodes(const std::string& kind, const std::string& lowerText, const std::string& upperText,
                   std::optional<std::string>& dm1, std::optional<std::string>& dm2);

// A code as a reopened dialog shows it: one the dialog put in by itself (`itsDefault`, an open end)
// shows as an empty box.
std::string codeForBox(const std::optional<std::string>& code, const std::string& itsDefault);

// The query-range dialog over a unit kind, a code range and a month range, working on is_1.
// A derived dialog places the controls, sets their tab orders and names where the focus goes from
// the upper code box (continueAfterUpperCode).
class UnitRangeDialog : public CriteriaDialog<w_small, us_acr402_01> {
  public:
    uo_dropdownlistbox dx;
    Label st_1;
    Label st_2;
    Label st_3;
    uo_singleedit dm1;
    Label st_4;
    uo_singleedit dm2;
    uo_editmask rq1;
    uo_editmask rq2;
    Label st_5;
    uo_color_button_ok st_6;
    uo_color_button_cancel st_7;
    GroupBox gb_1;
    Line ln_1;
    Line ln_2;

    // Focus on the kind, the period's months, and on a reopening (times 2) the received range.
    void open() override;

  protected:
    UnitRangeDialog(Session& session, std::string className);

    // Enter in dm2, and a look-up there started by Enter, move the focus to `next`.
    void continueAfterUpperCode(Control& next);
    // Shows is_1's kind, codes and months.
    virtual void showReceivedRange();
    // An upper code the dialog put in by itself (either kind's open end), which a reopening shows as
    // an empty box.
    bool isDefaultUpperCode(const std::string& code) const;
    // OK: takes the range and closes.
    virtual void confirmRange();
    // Takes kind, codes (or the kind's defaults) and months into is_1; false, after a message,
    // when no kind is chosen or the first month comes after the last (the focus then on it).
    bool takeRange();

  private:
    void lookUp(uo_singleedit& box, Control& next);
};

// A query dialog over a code range and criteria of its own (the aging's, the consistency report's,
// the reconciliation's): the range's label, the two code boxes with their look-ups and the pick
// indicator, OK and Cancel in a group box. A derived dialog adds its boxes, lays everything out,
// chains the code boxes into its Enter order (chainCodes) and confirms in confirmCriteria().
template <typename Record>
class CodeRangeDialog : public CriteriaDialog<w_small, Record> {
  public:
    Label st_2;
    uo_singleedit dm1;
    Label st_4;
    uo_singleedit dm2;
    uo_color_button_ok st_6;
    uo_color_button_cancel st_7;
    GroupBox gb_1;

  protected:
    // `codesLabel` (GBK) names the range.
    CodeRangeDialog(Session& session, std::string className, const std::string& codesLabel)
        : CriteriaDialog<w_small, Record>(session, std::move(className)),
          st_2(*this, "st_2", codesLabel),
          dm1(*this, "dm1"),
          st_4(*this, "st_4", "___"),
          dm2(*this, "dm2"),
          st_6(*this, "st_6", "确定(&O)"_gbk),
          st_7(*this, "st_7", "取消(&C)"_gbk),
          gb_1(*this, "gb_1") {
        this->hasMenu = false;
        st_2.captions(dm1, 'S');
        this->markPickBoxes({&dm1, &dm2});
        st_6.on("clicked", [this](EventArgs&) { confirmCriteria(); });
        st_7.on("clicked", [this](EventArgs&) { this->closeWindow(); });
    }
    // Enter and a look-up move from dm1 to dm2 and from dm2 to `afterCodes`; an unknown code keeps
    // the focus in its box.
    void chainCodes(Control& afterCodes) {
        chainEnter(dm1, "ue_press", dm2);
        chainEnter(dm2, "ue_press", afterCodes);
        dm1.on("ue_code_name", [this](EventArgs&) { lookUpUnitCode(*this, unitKind(), dm1, dm2); });
        dm2.on("ue_code_name",
               [this, &afterCodes](EventArgs&) { lookUpUnitCode(*this, unitKind(), dm2, afterCodes); });
    }
    // The group box holds `rows` rows 140 units apart, the buttons under it at the right.
    void placeFrame(int rows) {
        const int buttons = 140 + 140 * rows;
        this->width = 1874;
        this->height = buttons + 200;
        gb_1.geometry = {40, 20, 1780, 80 + 140 * rows};
        st_6.geometry = {1180, buttons, 300, 100};
        st_7.geometry = {1520, buttons, 300, 100};
    }
    // A caption and its box on row `row` (0 at the top).
    static void placeBox(int row, Control& caption, Control& box) {
        const int y = 90 + 140 * row;
        caption.geometry = {120, y + 10, 300, 72};
        box.geometry = {440, y, 520, 80};
    }
    // A caption, the range's first box, a dash and its second box on row `row`.
    static void placeRange(int row, Control& caption, Control& from, Control& dash, Control& to) {
        placeBox(row, caption, from);
        const int y = 90 + 140 * row;
        dash.geometry = {980, y + 10, 120, 72};
        to.geometry = {1120, y, 520, 80};
    }
    void placeCodes(int row) { placeRange(row, st_2, dm1, st_4, dm2); }
    // The kind of unit the codes are of.
    virtual std::string unitKind() const { return supplierKind(); }
    virtual void confirmCriteria() = 0;
};

}  // namespace acp
