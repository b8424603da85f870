#pragma once
// The control model: every control belongs to a window and has a name, a text, visibility, an
// enabled state and geometry. Events are raised by the runtime: the host control's own behaviour
// (defaultBehaviour) runs first, then the window's handler, unless that handler takes its place.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace acp {

class Window;

enum class ControlKind {
    Label,
    GroupBox,
    Line,
    Picture,
    SingleEdit,
    EditMask,
    DropDownListBox,
    CheckBox,
    RadioButton,
    Button,
    DataView,
    Toolbar
};

// Arguments of an event; each event uses the fields it needs.
struct EventArgs {
    long key = 0;        // ue_press, ue_key: the key code (13 = Enter)
    long row = 0;        // clicked, doubleclicked, itemchanged
    std::string column;  // itemchanged
    std::string data;    // itemchanged: the new value (GBK)
    long result = 0;     // what the handler returns (1 = reject, for itemchanged)
};

using Handler = std::function<void(EventArgs&)>;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class Control {
  public:
    Control(Window& parent, std::string name, ControlKind kind);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    Window& window() const { return window_; }

    virtual std::string text() const { return text_; }  // GBK
    virtual void setText(std::string text);
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    int tabOrder = 0;
    Geometry geometry;

    // Takes the focus; false (focus unchanged) when hidden or disabled, or when the control that has
    // the focus keeps it (releasesFocus).
    bool setFocus();
    bool hasFocus() const;
    // Asked before the focus moves from this control to `to`, and before `to` is clicked: false keeps
    // the focus here, after the control has told the user why (a box holding a refused entry).
    virtual bool releasesFocus(const Control& to);

    // The access key: with Alt it reaches the control; shown underlined in the caption. A text that
    // carries it after '&' ("确定(&O)") names it, else the one given here; 0 = none.
    char mnemonic() const;
    void setMnemonic(char letter) { mnemonic_ = letter; }
    // The text as shown (GBK): with "(&X)" added for an access key the text does not carry.
    std::string caption() const;
    // The access key was pressed: the control takes the focus (a box, a list), is clicked too (a
    // check box, a radio button) or pressed (a button). False when it did not answer.
    virtual bool pressMnemonic();

    // The window attaches its handler for an event ("ue_press", "ue_key", "ue_code_name", "clicked",
    // "modified", "itemchanged", "doubleclicked", "constructor" ...).
    void on(std::string_view event, Handler handler, bool replacesAncestor = false);
    // Raises an event: the host behaviour first (unless replaced), then the window's handler.
    long raise(std::string_view event, EventArgs args = {});

    // The user's gestures as a front end or script delivers them.
    virtual void typeText(std::string text) { setText(std::move(text)); }
    virtual void pressKey(long key);
    // Puts back a remembered entry as typing would; an entry the control refuses is dropped, the
    // control keeping what it had, after it has told the user why. False when dropped.
    virtual bool retype(std::string text) {
        typeText(std::move(text));
        return true;
    }

  protected:
    // The host control class's own behaviour for an event.
    virtual void defaultBehaviour(std::string_view event, EventArgs& args);

  private:
    Window& window_;
    std::string name_;
    ControlKind kind_;
    std::string text_;
    char mnemonic_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    struct Slot {
        Handler handler;
        bool replaces = false;
    };
    std::map<std::string, Slot, std::less<>> handlers_;
};

}  // namespace acp
