/*
 * Sets up the module's result and detail windows, hands layouts to the host's preview and print
 * dialogs, and carries a dialog's criteria between its controls and a map of texts by control
 * name. criteriaOnScreen fills that map and showCriteria plays it back, so the two must agree on
 * control names and on "1" and "0" for check boxes and radio buttons.
 */
#include "module/frame/frame.h"

#include "host/runtime/convert.h"
#include "host/runtime/text.h"

namespace acp {

bool accountingPeriodIsSet(Session& session, const std::string& pattern) {
    // The unset date is formatted with the same pattern as the dates tested, so both are cut
    // alike: with yyyy/mm, any day of January 1900 counts as unset.
    const std::string unset = trim(formatValue(Value(kNoDate), pattern));
    for (const char* which : {"1", "2"}) {
        DateTime d = f_acr_get_qsjzrq(session, which, "2");
        if (trim(formatValue(Value(d), pattern)) == unset) return false;
    }
    return true;
}

std::string drillTitle(const std::string& inquiry, const std::string& unit, const std::string& period) {
    std::string title = inquiry + " — "_gbk + trim(unit);
    if (!period.empty()) title += " " + period;
    return title;
}

void openDocumentDetail(Session& session, const DataView& list, long row) {
    // Rows count from 1. A null cdjh is passed on as an empty number.
    if (row >= 1 && row <= list.rowCount())
        session.open("w_acp401_02", list.getItemString(row, "cdjh").value_or(""));
}

ResultWindow::ResultWindow(Session& session, std::string className) : w_large(session, std::move(className)) {
    type = WindowType::Main;
}

void ResultWindow::ue_preview() {
    std::optional<us_preview_parameter> record = previewRecord();
    // Nothing opens when there is no record or when the record carries no layout.
    if (record && record->dw_datawindow_name) openPreview(std::move(*record));
}

void ResultWindow::openPreview(us_preview_parameter record) {
    record.i_datawindow_type = 1;
    record.s_winname = className();
    session().openWithParm("w_sys_dwpreview", record);
}

bool ResultWindow::askPrintOptions(DataView& layout) {
    us_preview_parameter record;
    record.dw_datawindow_name = &layout;
    record.s_winname = className();
    session().openWithParm("w_sys_print_option", record);
    // The answer is read from the session's message, so no other window may be opened between the
    // dialog and this line.
    return session().message.doubleParm == 1;
}

DetailWindow::DetailWindow(Session& session, std::string className) : w_large(session, std::move(className)) {
    type = WindowType::Response;
    resizable = false;
}

bool DetailWindow::ue_before_open() {
    // The base class can refuse the opening; the menu is set only once it has agreed.
    if (!w_large::ue_before_open()) return false;
    is_menu = "m_sys_10";
    return true;
}

void chainEnter(Control& from, const std::string& event, Control& to) {
    // The handler holds a reference to the target control, which must therefore live as long as
    // the handler can run.
    from.on(event, [&to](EventArgs& args) {
        if (args.key == kKeyEnter) to.setFocus();
    });
}

namespace {

bool isCriterion(const Control& c) {
    switch (c.kind()) {
        case ControlKind::SingleEdit:
        case ControlKind::EditMask:
        case ControlKind::DropDownListBox:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            return true;
        default:
            return false;
    }
}

}  // namespace

Criteria criteriaOnScreen(const Window& dialog) {
    Criteria criteria;
    for (const Control* c : dialog.controls()) {
        if (!isCriterion(*c)) continue;
        if (const auto* box = dynamic_cast<const uo_checkbox*>(c))
            criteria[c->name()] = box->checked ? "1" : "0";
        else if (const auto* radio = dynamic_cast<const uo_radiobutton*>(c))
            criteria[c->name()] = radio->checked ? "1" : "0";
        else
            criteria[c->name()] = c->text();
    }
    return criteria;
}

void showCriteria(Window& dialog, const Criteria& criteria) {
    // Yields null for a control without an entry, which both passes below leave untouched.
    auto kept = [&](const Control& c) -> const std::string* {
        auto it = criteria.find(c.name());
        return it == criteria.end() ? nullptr : &it->second;
    };
    for (Control* c : dialog.controls()) {
        const std::string* value = kept(*c);
        // enabled() is asked at each control's turn, so it reflects what the events of earlier
        // choices have changed.
        if (!value || !c->enabled()) continue;
        if (auto* list = dynamic_cast<uo_dropdownlistbox*>(c)) {
            list->choose(*value);
        } else if (auto* box = dynamic_cast<uo_checkbox*>(c)) {
            // A click toggles the box, so it is sent only when the state differs from the one
            // kept.
            if (box->checked != (*value == "1")) box->click();
        } else if (auto* radio = dynamic_cast<uo_radiobutton*>(c)) {
            // A kept "0" needs no action, since choosing another button of the group switches this
            // one off.
            if (*value == "1" && !radio->checked) radio->click();
        }
    }
    // Texts wait for a second pass because an event of the first may reset a box already filled.
    for (Control* c : dialog.controls()) {
        const std::string* value = kept(*c);
        if (value && (c->kind() == ControlKind::SingleEdit || c->kind() == ControlKind::EditMask))
            c->retype(*value);
    }
}

void setTabOrder(std::initializer_list<Control*> controls) {
    int order = 10;
    for (Control* c : controls) {
        c->tabOrder = order;
        order += 10;
    }
}

void placeOnButtonRow(Control& button, const Window& dialog) {
    for (const Control* c : dialog.controls()) {
        // The first OK button with a width gives the row and size; without one, the button keeps
        // its own geometry.
        if (!dynamic_cast<const uo_color_button_ok*>(c) || c->geometry.width <= 0) continue;
        button.geometry = {40, c->geometry.y, c->geometry.width, c->geometry.height};
        return;
    }
}

}  // namespace acp
