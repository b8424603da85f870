/*
 * Gives each kind of control its way of turning typed text, keys and clicks into its own state and
 * into events for the window's handlers. The typing, key and click methods defined here test
 * usable() first; setText() is the program's way in and skips that test. A masked box keeps a
 * refused entry beside its last good value, and that entry holds the focus until it is corrected
 * or the dialog is cancelled. The data-view control ties its view's callbacks to the session's
 * messages, trace and presenter.
 */
#include "host/runtime/controls.h"

#include "host/runtime/dataview/page_model.h"

#include <cstdio>

#include "host/runtime/convert.h"
#include "host/runtime/db_message.h"
#include "host/runtime/session.h"
#include "host/runtime/trace.h"
#include "host/runtime/window.h"

namespace acp {

namespace {

// A gesture reaches only a control the user can see and use.
bool usable(const Control& c) {
    return c.visible() && c.enabled() && !c.window().isClosed();
}

EventArgs keyArgs(long key) {
    EventArgs a;
    a.key = key;
    return a;
}

EventArgs rowArgs(long row) {
    EventArgs a;
    a.row = row;
    return a;
}

}  // namespace

Label::Label(Window& w, std::string name, std::string text)
    : Control(w, std::move(name), ControlKind::Label) {
    setText(std::move(text));
}

// A label takes no focus itself, so its key goes to the box it belongs to; without one the key is
// not answered.
bool Label::pressMnemonic() {
    return buddy && buddy->setFocus();
}

GroupBox::GroupBox(Window& w, std::string name, std::string text)
    : Control(w, std::move(name), ControlKind::GroupBox) {
    setText(std::move(text));
}

Line::Line(Window& w, std::string name) : Control(w, std::move(name), ControlKind::Line) {}

Picture::Picture(Window& w, std::string name) : Control(w, std::move(name), ControlKind::Picture) {}

tvk_vo_toolbar::tvk_vo_toolbar(Window& w, std::string name)
    : Control(w, std::move(name), ControlKind::Toolbar) {}

// ---- single-line box

uo_singleedit::uo_singleedit(Window& w, std::string name, int limit_)
    : Control(w, std::move(name), ControlKind::SingleEdit), limit(limit_) {}

void uo_singleedit::typeText(std::string text) {
    if (!usable(*this)) return;
    // The limit counts bytes, not characters, and 0 or less means no limit.
    if (limit > 0 && text.size() > static_cast<std::size_t>(limit)) {
        // Whole GBK characters only: a lead byte (0x81..0xFE) starts a two-byte character.
        std::size_t end = 0;
        // With a limit of 5, three double-byte characters (6 bytes) are cut to two (4 bytes),
        // since the third would end at byte 6. A lead byte standing last in the text counts as a
        // single byte.
        while (end < text.size()) {
            std::size_t len = static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.size() ? 2 : 1;
            if (end + len > static_cast<std::size_t>(limit)) break;
            end += len;
        }
        text.resize(end);
    }
    setText(std::move(text));
}

void uo_singleedit::pressKey(long key) {
    if (!usable(*this)) return;
    raise("ue_press", keyArgs(key));
    // Asked again, because the ue_press handler may have hidden or disabled the box or closed the
    // window.
    if (key == kKeyEnter && usable(*this)) {
        // Enter and pick() raise the same event, and the handler can tell them apart only by this
        // name, so it is set before raising.
        uis_event_name = "enter";
        raise("ue_code_name", keyArgs(key));
    } else if (key == kKeyF2 && isLookup()) {
        pick();
    }
    // The base class answers Esc and Tab, and does nothing if a handler has closed the window by
    // now.
    Control::pressKey(key);
}

// F2 on a lookup box comes through here too and so carries the event name of a double click.
void uo_singleedit::pick() {
    if (!usable(*this)) return;
    uis_event_name = "doubleclicked";
    raise("ue_code_name");
}

void uo_singleedit::defaultBehaviour(std::string_view event, EventArgs& args) {
    Control::defaultBehaviour(event, args);
}

// ---- masked box

namespace {

// Both '0' and '#' count as places, separators do not: "#,##0.00" has 2 here and 4 in
// digitsBeforePoint(). A pattern without a point has none here.
int placesAfterPoint(std::string_view pattern) {
    auto point = pattern.find('.');
    if (point == std::string_view::npos) return 0;
    int n = 0;
    for (char c : pattern.substr(point + 1))
        if (c == '0' || c == '#') ++n;
    return n;
}

int digitsBeforePoint(std::string_view pattern) {
    int n = 0;
    for (char c : pattern.substr(0, pattern.find('.')))
        if (c == '0' || c == '#') ++n;
    return n;
}

// A leading '~' is not part of the number: "~999.99" gives 999.99. An empty text means that there
// is no maximum.
std::optional<Decimal> maximumOf(std::string_view maximum) {
    if (!maximum.empty() && maximum.front() == '~') maximum.remove_prefix(1);
    if (maximum.empty()) return std::nullopt;
    return Decimal::parse(maximum);
}

// What typing keeps of a number: a leading sign, digits, one point and at most `places` digits
// after it; `whole` counts the digits before the point, leading zeros aside.
struct NumberEntry {
    std::string kept;
    int whole = 0;
};

// Characters that do not fit are dropped, not refused: "-1,234.567" with 2 places keeps "-1234.56"
// and counts 4 whole digits. Surplus decimals are cut off without rounding.
NumberEntry numberEntry(std::string_view text, int places) {
    NumberEntry e;
    bool point = false;
    int decimals = 0;
    for (char c : text) {
        if (c == '-' && e.kept.empty()) {
            e.kept += c;
        } else if (c == '.' && !point && places > 0) {
            point = true;
            e.kept += c;
        } else if (c >= '0' && c <= '9') {
            if (point) {
                if (decimals == places) continue;
                ++decimals;
            } else if (e.whole > 0 || c != '0') {
                ++e.whole;
            }
            e.kept += c;
        }
    }
    return e;
}

// More whole digits than the pattern has places for (or than a number holds, without a pattern).
bool tooManyDigits(const NumberEntry& entry, std::string_view pattern) {
    // The pattern "##0.00" allows 3 whole digits, so 1000 is too long for it. Without places in
    // the pattern, the test is whether Decimal can hold the number.
    const int allowed = digitsBeforePoint(pattern);
    return allowed > 0 ? entry.whole > allowed : !Decimal::parse(entry.kept);
}

int digitCount(uo_editmask::Mask mask) {
    return mask == uo_editmask::Mask::Date ? 8 : 6;
}

// The digits of a date or month box ("" when empty); nullopt when the text cannot fill the mask.
std::optional<std::string> maskDigits(uo_editmask::Mask mask, std::string_view raw) {
    // Reads the text in one of three ways: as a complete date, as parts between separators, or as
    // bare digits. The result is either empty or exactly as long as the mask, 8 or 6 digits. It
    // need not be a real date; that is left to validMaskDigits().
    std::string text = trim(raw);
    if (text.empty()) return std::string();
    const int n = digitCount(mask);
    std::string digits;
    if (auto t = DateTime::parse(text)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", t->year, t->month, t->day);
        // A month box takes the first 6 of the 8 digits, so 2024-03-15 becomes 202403.
        digits.assign(buf, static_cast<std::size_t>(n));
    } else if (text.find_first_of("/-.") != std::string::npos) {
        // Parts between separators, each padded to its place: "2024/3" is 2024/03.
        static constexpr int widths[] = {4, 2, 2};
        std::size_t start = 0;
        for (int part = 0; part < (n == 8 ? 3 : 2); ++part) {
            std::size_t end = text.find_first_of("/-.", start);
            std::string piece =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (piece.size() > static_cast<std::size_t>(widths[part])) return std::nullopt;
            for (char c : piece)
                if (c < '0' || c > '9') return std::nullopt;
            // Each part is padded on the left: 2024, 3 and 5 become 20240305.
            digits += std::string(static_cast<std::size_t>(widths[part]) - piece.size(), '0') + piece;
            if (end == std::string::npos) {
                // Puts the start at the end of the text, so any parts still to come are read as
                // empty and filled with zeros.
                start = text.size();
            } else {
                start = end + 1;
            }
        }
        if (start < text.size()) return std::nullopt;
    } else {
        // Digits fill the places in order; another character, or a digit past the last place, is not
        // an entry of the mask.
        for (char c : text) {
            if (c < '0' || c > '9' || digits.size() == static_cast<std::size_t>(n)) return std::nullopt;
            digits += c;
        }
        // Missing digits become zeros on the right: 202403 in a date box turns into 20240300.
        digits.resize(static_cast<std::size_t>(n), '0');
    }
    // An empty box shows itself as zeros ("0000/00/00"), so that text read back has to mean empty
    // again.
    if (digits.find_first_not_of('0') == std::string::npos) return std::string();
    return digits;
}

bool validMaskDigits(uo_editmask::Mask mask, const std::string& digits) {
    // The digits must come from maskDigits(): the fixed positions below rely on its length, and
    // std::stoi on there being digits only. An empty box is valid.
    if (digits.empty()) return true;
    int y = std::stoi(digits.substr(0, 4)), m = std::stoi(digits.substr(4, 2));
    if (mask == uo_editmask::Mask::Month) return y >= 1 && m >= 1 && m <= 12;
    return y >= 1 && DateTime::isValidDate(y, m, std::stoi(digits.substr(6, 2)));
}

}  // namespace

uo_editmask::uo_editmask(Window& w, std::string name, Mask mask_, std::string pattern_, std::string maximum_)
    : Control(w, std::move(name), ControlKind::EditMask),
      mask(mask_),
      pattern(std::move(pattern_)),
      maximum(std::move(maximum_)) {
    // A number box without a pattern keeps it empty; it then has no places after the point, and
    // only Decimal bounds its whole digits.
    if (pattern.empty()) pattern = mask == Mask::Date ? "yyyy/mm/dd" : mask == Mask::Month ? "yyyy/mm" : "";
}

std::string uo_editmask::emptyDisplay(Mask mask) {
    switch (mask) {
        case Mask::Date:
            return "0000/00/00";
        case Mask::Month:
            return "0000/00";
        default:
            return {};
    }
}

// A refused entry is shown before anything else, then the empty mask, then the value. value_ holds
// bare digits for dates and months, so 20240315 is shown as 2024/03/15, while a number is
// formatted with the pattern.
std::string uo_editmask::text() const {
    if (refused_) return *refused_;
    if (value_.empty()) return emptyDisplay(mask);
    if (mask == Mask::Number) {
        auto d = Decimal::parse(value_);
        return d ? formatValue(Value(*d), pattern) : std::string();
    }
    std::string out = value_.substr(0, 4) + "/" + value_.substr(4, 2);
    if (mask == Mask::Date) out += "/" + value_.substr(6, 2);
    return out;
}

// Text set by the program is not refused: what cannot be read empties the box. Any refused entry
// is dropped, and neither the pattern's places nor the maximum is checked here.
void uo_editmask::setText(std::string text) {
    refused_.reset();
    if (mask == Mask::Number) {
        auto d = Decimal::parse(trim(text));
        value_ = d ? d->toString() : std::string();
    } else {
        value_ = maskDigits(mask, text).value_or(std::string());
    }
}

void uo_editmask::typeText(std::string text) {
    if (!usable(*this)) return;
    if (mask == Mask::Number) return typeNumber(text);
    auto digits = maskDigits(mask, text);
    // value_ changes only for an accepted entry. After a refusal it still holds the earlier value,
    // though text() shows the refused one.
    if (digits && validMaskDigits(mask, *digits)) {
        value_ = *digits;
        refused_.reset();
    } else {
        // Shown as typed, never replaced by an earlier value the user no longer sees.
        refused_ = trim(text);
    }
}

void uo_editmask::typeNumber(const std::string& text) {
    const NumberEntry entry = numberEntry(text, placesAfterPoint(pattern));
    if (entry.kept.find_first_of("0123456789") == std::string::npos) {
        // Nothing a number can be made of ("", "-", "abc"): an empty box.
        value_.clear();
        refused_.reset();
        return;
    }
    const auto value = Decimal::parse(entry.kept);
    const auto max = maximumOf(maximum);
    // All three tests must pass before value_ changes. With the pattern "#,##0.00" and a maximum
    // of 999.99, 1000 fits the places but exceeds the maximum; 12345 already has too many digits.
    if (!value || tooManyDigits(entry, pattern) || (max && *value > *max)) {
        refused_ = trim(text);
        return;
    }
    value_ = value->toString();
    refused_.reset();
}

bool uo_editmask::retype(std::string text) {
    const std::string value = value_;
    typeText(std::move(text));
    if (!refused_) return true;
    // The message quotes refused_, so it has to be given before the entry is cleared. Unlike plain
    // typing, this leaves no refused entry behind, and the box shows its former value again.
    tellRefused();
    value_ = value;
    refused_.reset();
    return false;
}

void uo_editmask::pressKey(long key) {
    if (!usable(*this)) return;
    // Enter and Tab would use the entry or leave the box, so they end here without raising ue_key.
    // Esc goes on and can still reach the cancel button.
    if (refused_ && (key == kKeyEnter || key == kKeyTab)) {
        tellRefused();
        return;
    }
    raise("ue_key", keyArgs(key));
    Control::pressKey(key);
}

bool uo_editmask::releasesFocus(const Control& to) {
    if (!refused_) return true;
    // Cancel leaves the dialog without using the entry.
    if (auto* button = dynamic_cast<const CommandButton*>(&to); button && button->isCancel) return true;
    tellRefused();
    // A front end that already moved its own focus brings it back here.
    window().session().presenter().focusChanged(window(), *this);
    return false;
}

// May only be called while refused_ is set, as it is dereferenced at once. For numbers the digit
// check is repeated to find the reason: the maximum is named only when the digits fit the pattern,
// otherwise the message is about the number of places.
void uo_editmask::tellRefused() {
    Session& s = window().session();
    const GbkText entry("“"_gbk + *refused_ + "”"_gbk);
    if (mask == Mask::Date) {
        s.messageBox(s.gs_tsxx,
                     entry + "不是有效的日期，请按 年/月/日（yyyy/mm/dd）输入一个存在的日期。"_gbk_text);
    } else if (mask == Mask::Month) {
        s.messageBox(s.gs_tsxx,
                     entry + "不是有效的年月，请按 年/月（yyyy/mm）输入，月份为 01 至 12。"_gbk_text);
    } else if (const auto max = maximumOf(maximum);
               max && !tooManyDigits(numberEntry(*refused_, placesAfterPoint(pattern)), pattern)) {
        s.messageBox(s.gs_tsxx, entry + GbkText("大于本栏允许的最大值 "_gbk +
                                                formatValue(Value(*max), pattern) + "，请重新输入。"_gbk));
    } else {
        s.messageBox(s.gs_tsxx,
                     entry + GbkText("超出本栏的位数：整数部分至多 "_gbk +
                                     std::to_string(digitsBeforePoint(pattern)) + " 位，请重新输入。"_gbk));
    }
}

// ---- drop-down list

uo_dropdownlistbox::uo_dropdownlistbox(Window& w, std::string name, std::vector<std::string> items_)
    : Control(w, std::move(name), ControlKind::DropDownListBox), items(std::move(items_)) {}

// Indexes count from 1; one outside the list gives -1 and leaves the text alone. The base class's
// setText() is called by name because this class's own calls selectItem() and would recurse
// without end.
int uo_dropdownlistbox::selectItem(int index) {
    if (index < 1 || index > static_cast<int>(items.size())) return -1;
    Control::setText(items[static_cast<std::size_t>(index - 1)]);
    return index;
}

int uo_dropdownlistbox::selectItem(const std::string& text) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return selectItem(static_cast<int>(i + 1));
    return -1;
}

bool uo_dropdownlistbox::choose(const std::string& text) {
    if (!usable(*this)) return false;
    std::string before = this->text();
    if (selectItem(text) < 0) return false;
    // Choosing the entry already shown succeeds but raises nothing.
    if (this->text() != before) raise("modified");
    return true;
}

void uo_dropdownlistbox::setText(std::string text) {
    // A text that is not in the list is still shown as it is.
    if (selectItem(text) < 0) Control::setText(std::move(text));
}

void uo_dropdownlistbox::pressKey(long key) {
    if (!usable(*this)) return;
    raise("ue_press", keyArgs(key));
    Control::pressKey(key);
}

// ---- check box, radio button, buttons

namespace {
constexpr long kKeySpace = 32;
}

uo_checkbox::uo_checkbox(Window& w, std::string name, std::string text)
    : Control(w, std::move(name), ControlKind::CheckBox) {
    setText(std::move(text));
}

void uo_checkbox::click() {
    if (!usable(*this)) return;
    // Flipped before the event, so the handler reads the new state.
    checked = !checked;
    raise("clicked");
}

bool uo_checkbox::pressMnemonic() {
    // The control that has the focus may refuse to give it up; the box is then not clicked either.
    if (!setFocus()) return false;
    click();
    return true;
}

void uo_checkbox::pressKey(long key) {
    if (!usable(*this)) return;
    raise("ue_press", keyArgs(key));
    // click() makes its own test, so a ue_press handler that disabled the box also stops the
    // click.
    if (key == kKeySpace) click();
    Control::pressKey(key);
}

uo_radiobutton::uo_radiobutton(Window& w, std::string name, std::string text, bool checked_)
    : Control(w, std::move(name), ControlKind::RadioButton), checked(checked_) {
    setText(std::move(text));
}

void uo_radiobutton::click() {
    if (!usable(*this)) return;
    // The radio buttons of a window form one group.
    for (Control* c : window().controls())
        if (auto* other = dynamic_cast<uo_radiobutton*>(c)) other->checked = other == this;
    raise("clicked");
}

bool uo_radiobutton::pressMnemonic() {
    if (!setFocus()) return false;
    click();
    return true;
}

void uo_radiobutton::pressKey(long key) {
    if (!usable(*this)) return;
    raise("ue_press", keyArgs(key));
    if (key == kKeySpace) click();
    Control::pressKey(key);
}

CommandButton::CommandButton(Window& w, std::string name, std::string text)
    : Control(w, std::move(name), ControlKind::Button) {
    setText(std::move(text));
}

void CommandButton::click() {
    if (!usable(*this)) return;
    // The button asks the holder of the focus but does not take the focus itself. This is what
    // stops an OK button while a masked box holds a refused entry.
    if (Control* from = window().focused(); from && from != this && !from->releasesFocus(*this)) return;
    raise("clicked");
}

bool CommandButton::pressMnemonic() {
    if (!usable(*this)) return false;
    click();
    return true;
}

void CommandButton::pressKey(long key) {
    if (!usable(*this)) return;
    // Enter and Space both press the button, and the key goes no further.
    if (key == kKeyEnter || key == kKeySpace) {
        click();
        return;
    }
    Control::pressKey(key);
}

uo_color_button_ok::uo_color_button_ok(Window& w, std::string name, std::string text)
    : CommandButton(w, std::move(name), std::move(text)) {
    isDefault = true;
}

uo_color_button_cancel::uo_color_button_cancel(Window& w, std::string name, std::string text)
    : CommandButton(w, std::move(name), std::move(text)) {
    isCancel = true;
}

// ---- data-view control

DataViewControl::DataViewControl(Window& w, std::string name, std::string dataObject)
    : Control(w, std::move(name), ControlKind::DataView), DataView(w.session().catalog()) {
    if (!dataObject.empty()) setDataObject(dataObject);
    // The empty column name marks the control's own view; trace entries then carry no "column"
    // field.
    report(*this, {});
    // A drop-down list's own view reports like the control, naming its column.
    onChild = [this](DataView& child, const std::string& column) { report(child, column); };
    onPrint = [this](DataView& view, bool showCancelDialog) {
        Session& s = window().session();
        // Printing is turned down while rows are still being read, before anything is traced or
        // reaches the presenter.
        if (view.isReading()) {
            s.messageBox(s.gs_tsxx, stillReadingMessage("打印"_gbk));
            return false;
        }
        s.traceEvent({{"event", "print"},
                      {"window", window().className()},
                      {"control", this->name()},
                      {"view", view.dataObject()},
                      {"pages", view.pages(PageSetup{}).pageCount()}});
        return s.presenter().print(view, showCancelDialog);
    };
}

// Sets the callbacks of one view. They refer to the view by reference and are stored in that same
// view, while the column name is copied, as the caller's string may be gone when an event comes.
void DataViewControl::report(DataView& view, const std::string& column) {
    // Where the event came from: the control, or the list of one of its columns.
    auto source = [this, &view, column](const char* event) {
        nlohmann::json e = {{"event", event}, {"window", window().className()}, {"control", this->name()}};
        if (!column.empty()) e["column"] = column;
        e["view"] = view.dataObject();
        return e;
    };
    view.onDbError = [this](const DbStatus& status) {
        Session& s = window().session();
        s.messageBox(s.gs_tsxx, retrievalFailedMessage(status));
    };
    view.onRetrieve = [this, source, &view](const std::vector<Value>& args) {
        nlohmann::json e = source("retrieve");
        e["args"] = nlohmann::json::array();
        for (const Value& v : args) e["args"].push_back(traceValue(v));
        window().session().traceEvent(e);
        window().session().presenter().retrievalStarted(window(), view);
    };
    view.onRetrieved = [this, &view] { window().session().presenter().retrievalEnded(view); };
    view.onProgress = [this](long rows) { return window().session().presenter().retrievalProgress(rows); };
    view.onCancel = [this, source](long rowsRead) {
        nlohmann::json e = source("partial");
        e["rows"] = rowsRead;
        window().session().traceEvent(e);
    };
}

// While the rows are still read, a click only moves the current row: the window's handlers act on
// the list, which is not whole yet.
void DataViewControl::clickRow(long row) {
    if (!usable(*this)) return;
    // A row outside 1 to rowCount() leaves the current row as it was, but the event is still
    // raised with that number, so handlers must expect it.
    if (row >= 1 && row <= rowCount()) setRow(row);
    if (!isReading()) raise("clicked", rowArgs(row));
}

void DataViewControl::doubleClickRow(long row) {
    if (!usable(*this)) return;
    if (row >= 1 && row <= rowCount()) setRow(row);
    // The current row has moved by now, but the window's handler is not called until the list is
    // complete; the user gets a message instead.
    if (isReading()) {
        Session& s = window().session();
        s.messageBox(s.gs_tsxx, stillReadingMessage("查看明细"_gbk));
        return;
    }
    raise("doubleclicked", rowArgs(row));
}

void DataViewControl::changeCell(long row, const std::string& column, const std::string& text) {
    if (!usable(*this) || readOnly() || row < 1 || row > rowCount()) return;
    // Row and column are made current before the event, so the handler finds them set.
    setRow(row);
    setColumn(column);
    EventArgs args = rowArgs(row);
    args.column = column;
    args.data = text;
    // While the handler runs, the cell still holds its old value and the new one is in args.data.
    // A result of 1 leaves the cell unchanged. raise() works on a copy of args, so it is the typed
    // text that is stored, whatever the handler did to its copy.
    if (raise("itemchanged", args) != 1) setItem(row, column, Value(text));
}

}  // namespace acp
