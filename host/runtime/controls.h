#pragma once
// The host control classes. Their own behaviour follows the host contract: a key in a single-line
// box, check box, radio button or drop-down list raises ue_press with the key code; a single-line
// box then, on Enter, raises ue_code_name with uis_event_name = "enter"; its pick gesture
// (double-click or F2) raises ue_code_name with uis_event_name = "doubleclicked". Masked boxes
// raise ue_key. Texts are GBK.
#include <optional>
#include <string>
#include <vector>

#include "host/runtime/control.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/text.h"

namespace acp {

inline constexpr long kKeyEnter = 13;
inline constexpr long kKeyEsc = 27;
inline constexpr long kKeyTab = 9;
inline constexpr long kKeyF2 = 113;

class Label : public Control {
  public:
    Label(Window& w, std::string name, std::string text);
    // The control the label's access key moves the focus to (the box it is the caption of).
    Control* buddy = nullptr;
    bool pressMnemonic() override;
    // Makes the label the caption of `control`, its access key `letter` moving the focus there.
    void captions(Control& control, char letter) {
        buddy = &control;
        setMnemonic(letter);
    }
};

class GroupBox : public Control {
  public:
    GroupBox(Window& w, std::string name, std::string text = {});
};

class Line : public Control {
  public:
    Line(Window& w, std::string name);
};

// A picture, such as a dialog's pick indicator p_doublepic.
class Picture : public Control {
  public:
    Picture(Window& w, std::string name);
};

class uo_singleedit : public Control {
  public:
    uo_singleedit(Window& w, std::string name, int limit = 0);
    int limit;  // bytes; 0 = no limit. Typing stops at the limit, never splitting a character.
    std::string uis_event_name;  // what raised the last ue_code_name: "enter" or "doubleclicked"
    Picture* iop_doublepic = nullptr;
    bool isLookup() const { return iop_doublepic != nullptr; }

    void typeText(std::string text) override;
    void pressKey(long key) override;
    // The pick gesture (double-click, F2).
    void pick();

  protected:
    void defaultBehaviour(std::string_view event, EventArgs& args) override;
};

class uo_editmask : public Control {
  public:
    enum class Mask { Number, Date, Month };
    // Number masks take a pattern ("###,###,###,##0.00") and a maximum ("9999999.99", "" = none).
    uo_editmask(Window& w, std::string name, Mask mask, std::string pattern = {}, std::string maximum = {});
    Mask mask;
    std::string pattern;
    std::string maximum;

    // What the box displays; an empty date shows "0000/00/00", an empty month "0000/00", a refused
    // entry itself.
    std::string text() const override;
    void setText(std::string text) override;
    // Typing: a number box keeps digits, sign and point (places beyond the pattern's are not taken)
    // and refuses a value above its maximum or with more whole digits than its pattern has. A date
    // or month box takes a date that exists (a month 01 to 12), or an empty entry; anything else it
    // refuses. A refused entry stays on show and the box keeps the focus (Enter, Tab, another
    // control, a button other than the cancel button) with a message until it is corrected.
    void typeText(std::string text) override;
    bool retype(std::string text) override;
    void pressKey(long key) override;
    bool releasesFocus(const Control& to) override;
    // False while the box holds a refused entry.
    bool accepted() const { return !refused_; }
    static std::string emptyDisplay(Mask mask);

  private:
    void tellRefused();
    void typeNumber(const std::string& text);

    std::string value_;
    std::optional<std::string> refused_;  // the entry as typed, GBK
};

class uo_dropdownlistbox : public Control {
  public:
    uo_dropdownlistbox(Window& w, std::string name, std::vector<std::string> items);
    std::vector<std::string> items;
    int selectItem(int index);                // 1-based; raises nothing; the index or -1
    int selectItem(const std::string& text);  // the matching item; -1 when none
    // The user's choice: selects and raises "modified" when the text changed.
    bool choose(const std::string& text);
    void setText(std::string text) override;  // shows the matching item (or the text when none matches)
    void pressKey(long key) override;
};

class uo_checkbox : public Control {
  public:
    uo_checkbox(Window& w, std::string name, std::string text);
    bool checked = false;
    void click();  // toggles, raises "clicked"
    void pressKey(long key) override;
    bool pressMnemonic() override;
};

class uo_radiobutton : public Control {
  public:
    uo_radiobutton(Window& w, std::string name, std::string text, bool checked = false);
    bool checked;
    void click();
    void pressKey(long key) override;
    bool pressMnemonic() override;
};

class CommandButton : public Control {
  public:
    CommandButton(Window& w, std::string name, std::string text);
    bool isDefault = false;
    bool isCancel = false;  // answers the Esc key of its window
    void click();           // raises "clicked"
    void pressKey(long key) override;
    bool pressMnemonic() override;
};

class uo_color_button_ok : public CommandButton {
  public:
    uo_color_button_ok(Window& w, std::string name, std::string text = "确定(&O)"_gbk);
};

class uo_color_button_cancel : public CommandButton {
  public:
    uo_color_button_cancel(Window& w, std::string name, std::string text = "取消(&C)"_gbk);
};

// A data-view control in a window: clicked and doubleclicked carry the row, itemchanged the row,
// column and new text. Database errors show in a message box with the database's text.
class DataViewControl : public Control, public DataView {
  public:
    DataViewControl(Window& w, std::string name, std::string dataObject = {});
    void clickRow(long row);
    void doubleClickRow(long row);
    // The user changes a cell: raises itemchanged; unless the handler rejects it, the cell takes it.
    void changeCell(long row, const std::string& column, const std::string& text);

  private:
    // Shows `view`'s database errors and traces its retrievals as this control's (`column` names a
    // drop-down list's column, "" the control itself).
    void report(DataView& view, const std::string& column);
};

class uo_dw_d : public DataViewControl {
  public:
    using DataViewControl::DataViewControl;
};

class tvk_vo_toolbar : public Control {
  public:
    tvk_vo_toolbar(Window& w, std::string name);
};

}  // namespace acp
