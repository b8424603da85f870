#pragma once
// What the module's windows share: the three window kinds, the accounting-period check, the
// criteria hand-over with the kg/qx protocol, the Enter-key chain of dialogs and the preview hand-off.
#include <any>
#include <initializer_list>
#include <string>

#include "host/runtime/controls.h"
#include "host/runtime/criteria_memory.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/functions.h"
#include "host/services/w_large.h"

namespace acp {

// True when both ends of the accounting period are set: f_acr_get_qsjzrq("1", "2") and ("2", "2")
// formatted with `pattern` ("yyyy/mm/dd" or "yyyy/mm") and trimmed differ from 1900/01/01 (1900/01).
bool accountingPeriodIsSet(Session& session, const std::string& pattern);

// Opens a criteria dialog modally with `record` as object parameter and takes back the record it
// returned (unchanged when it returned none).
template <typename Record>
void openCriteriaDialog(Session& session, const std::string& dialogClass, Record& record) {
    session.openWithParm(dialogClass, record);
    if (auto* returned = std::any_cast<Record>(&session.message.powerObjectParm)) record = *returned;
}

// A report's first asking (times 1): true when the dialog was confirmed (kg = qx = 1).
template <typename Record>
bool askCriteria(Session& session, const std::string& dialogClass, Record& record) {
    record.times = 1;
    openCriteriaDialog(session, dialogClass, record);
    return record.kg == 1 && record.qx == 1;
}

// Asking again over the criteria in force (kg 1, times 2): the dialog shows them, and a cancelled
// dialog hands them back unchanged.
template <typename Record>
void askCriteriaAgain(Session& session, const std::string& dialogClass, Record& record) {
    record.kg = 1;
    record.times = 2;
    openCriteriaDialog(session, dialogClass, record);
}

// Criteria another window opened this one with (its object parameter), confirmed (kg = qx = 1):
// the window starts from them instead of asking. False, `record` untouched, when none were handed.
template <typename Record>
bool takeHandedCriteria(Session& session, Record& record) {
    auto* handed = std::any_cast<Record>(&session.message.powerObjectParm);
    if (!handed || handed->kg != 1 || handed->qx != 1) return false;
    record = *handed;
    return true;
}

// The title of a window another one opened on its own criteria (GBK): the inquiry and what it shows,
// "应付单据查询 — 000002 2026/03".
std::string drillTitle(const std::string& inquiry, const std::string& unit, const std::string& period);

// Opens the detail window of the payable document in row `row` of `list` (its cdjh), as the
// document list does; nothing for a row outside the list.
void openDocumentDetail(Session& session, const DataView& list, long row);

// A result window: w_large, not a response window, menu set by the window.
class ResultWindow : public w_large {
  public:
    ResultWindow(Session& session, std::string className);

    // Opens the host preview window on previewRecord.
    void ue_preview() override;

  protected:
    // Opens the host preview window with a preview record (i_datawindow_type 1, s_winname = class name).
    void openPreview(us_preview_parameter record);
    // Opens w_sys_print_option for `layout`; true when it answered 1 (print).
    bool askPrintOptions(DataView& layout);
};

// A detail window: a response window derived from w_large, not resizable, menu m_sys_10.
class DetailWindow : public w_large {
  public:
    DetailWindow(Session& session, std::string className);
    bool ue_before_open() override;  // is_menu = "m_sys_10"
};

// The criteria a dialog shows: the texts of its boxes and lists, "1" or "0" for its check boxes
// and radio buttons, by control name.
Criteria criteriaOnScreen(const Window& dialog);
// Puts criteria back on screen as the user would set them: lists, check boxes and radio buttons
// first, their events running (a list may reset the boxes it governs), then the boxes' texts as
// typed, their limits and masks applying; an entry a box refuses is dropped with the box's message.
void showCriteria(Window& dialog, const Criteria& criteria);
// Where a dialog places its controls itself, `button` goes on the row of its OK button, at the left.
void placeOnButtonRow(Control& button, const Window& dialog);
// Tab orders 10, 20, 30, ... to `controls` in the order given.
void setTabOrder(std::initializer_list<Control*> controls);

// A query-range dialog over its criteria record is_1. Any closing that is not OK (Cancel, the close
// box) sets qx = 1 when kg is 1, else 0, and hands is_1 back as received; OK sets kg = qx = 1 and
// keeps the criteria on screen for the user, which 上次条件 puts back on request.
template <typename Base, typename Record>
class CriteriaDialog : public Base {
  public:
    CriteriaDialog(Session& session, std::string className) : Base(session, std::move(className)) {
        this->type = WindowType::Response;
        this->resizable = false;
        cb_last.on("clicked", [this](EventArgs&) { recallCriteria(); });
    }
    Record is_1;
    CommandButton cb_last{*this, "cb_last", "上次条件(&L)"_gbk};

    void open() override {
        Base::open();
        placeOnButtonRow(cb_last, *this);
    }

    void close() override {
        is_1.qx = is_1.kg == 1 ? 1 : 0;
        this->closeWithReturn(is_1);
    }

  protected:
    // Copies the opening's object parameter into is_1.
    void receiveRecord() {
        if (auto* r = std::any_cast<Record>(&this->session().message.powerObjectParm)) is_1 = *r;
    }
    void confirm() {
        if (CriteriaMemory* memory = this->session().criteriaMemory)
            memory->keep(this->className(), criteriaOnScreen(*this));
        is_1.kg = 1;
        is_1.qx = 1;
        this->closeWithReturn(is_1);
    }
    // Boxes whose codes a double-click picks from a list: each shows the dialog's pick indicator.
    void markPickBoxes(std::initializer_list<uo_singleedit*> boxes) {
        for (uo_singleedit* box : boxes)
            box->on("constructor", [this, box](EventArgs&) { box->iop_doublepic = &this->p_doublepic; });
    }

  private:
    void recallCriteria() {
        CriteriaMemory* memory = this->session().criteriaMemory;
        const Criteria last = memory ? memory->recall(this->className()) : Criteria();
        if (last.empty()) {
            this->session().messageBox(this->session().gs_tsxx, "没有上次确认的查询条件。"_gbk_text);
            return;
        }
        showCriteria(*this, last);
    }
};

// Enter in `from` (raised as `event`, "ue_press" or "ue_key") moves the focus to `to`; the window
// handler runs after the host control's own behaviour.
void chainEnter(Control& from, const std::string& event, Control& to);

}  // namespace acp
