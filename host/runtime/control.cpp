/*
 * Holds what the controls have in common: registering with their window, taking the focus, access
 * keys and raising events. The focus is a single pointer kept by the window; setFocus() moves it
 * after the present holder has agreed. Events pass through raise(), which combines the class's
 * defaultBehaviour() with the handler stored by on().
 */
#include "host/runtime/control.h"

#include "host/runtime/controls.h"
#include "host/runtime/session.h"
#include "host/runtime/window.h"

namespace acp {

Control::Control(Window& parent, std::string name, ControlKind kind)
    : window_(parent), name_(std::move(name)), kind_(kind) {
    parent.addControl(*this);
}

Control::~Control() {
    // Otherwise the window would keep pointing at a destroyed control.
    if (window_.focused() == this) window_.setFocused(nullptr);
}

void Control::setText(std::string text) {
    text_ = std::move(text);
}

namespace {

bool takesFocus(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::GroupBox:
        case ControlKind::Line:
        case ControlKind::Picture:
            return false;
        default:
            return true;
    }
}

}  // namespace

bool Control::setFocus() {
    if (!visible_ || !enabled_ || !takesFocus(kind_)) return false;
    // The holder is asked before anything changes, and not at all when it is this control.
    if (Control* from = window_.focused(); from && from != this && !from->releasesFocus(*this)) return false;
    window_.setFocused(this);
    Session& session = window_.session();
    session.presenter().focusChanged(window_, *this);
    session.traceEvent({{"event", "focus"}, {"window", window_.className()}, {"control", name_}});
    return true;
}

namespace {

// The access key a button's text carries after '&' ("&&" is a plain ampersand); 0 when none. GBK
// never has '&' inside a double-byte character.
char carriedMnemonic(const std::string& text) {
    // Stops one short of the end, so a trailing '&' names no key. In "A&&B&C" the pair is skipped
    // and C is returned.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return text[i + 1];
        ++i;
    }
    return 0;
}

}  // namespace

char Control::mnemonic() const {
    if (kind_ == ControlKind::Button)
        if (char carried = carriedMnemonic(text())) return carried;
    return mnemonic_;
}

std::string Control::caption() const {
    const std::string t = text();
    if (mnemonic_ == 0 || mnemonic() != mnemonic_) return t;
    // Only a button's text is written as a caption; any other shows its '&' as it is.
    std::string shown;
    // With the access key N, a button "Save" becomes "Save(&N)" and a label "R&D" becomes
    // "R&&D(&N)".
    for (char ch : t) {
        shown += ch;
        if (ch == '&' && kind_ != ControlKind::Button) shown += '&';
    }
    return shown + "(&" + mnemonic_ + ")";
}

bool Control::pressMnemonic() {
    return setFocus();
}

bool Control::releasesFocus(const Control&) {
    return true;
}

bool Control::hasFocus() const {
    return window_.focused() == this;
}

void Control::on(std::string_view event, Handler handler, bool replacesAncestor) {
    // A second handler for the same event replaces the first.
    handlers_[std::string(event)] = Slot{std::move(handler), replacesAncestor};
}

long Control::raise(std::string_view event, EventArgs args) {
    // Events of a closed window go nowhere: its handlers already let it go.
    if (window_.isClosed()) return 0;
    Session::EventScope scope(window_);
    auto it = handlers_.find(event);
    if (it == handlers_.end() || !it->second.replaces) defaultBehaviour(event, args);
    // The window is tested again because the default behaviour may have closed it.
    if (it != handlers_.end() && it->second.handler && !window_.isClosed()) it->second.handler(args);
    return args.result;
}

void Control::defaultBehaviour(std::string_view, EventArgs&) {}

void Control::pressKey(long key) {
    if (window_.isClosed()) return;
    if (key == kKeyEsc) {
        // Esc answers the window's cancel button.
        for (Control* c : window_.controls()) {
            auto* button = dynamic_cast<CommandButton*>(c);
            if (button && button->isCancel && button->visible() && button->enabled()) {
                button->click();
                return;
            }
        }
    } else if (key == kKeyTab) {
        // Tab: the next control in tab order that takes the focus.
        Control* next = nullptr;
        // The lowest tab order serves as the place to wrap to: with orders 10, 20 and 30, Tab on
        // 30 finds no next control and goes to 10. Controls with an order of 0 or less are passed
        // over.
        Control* first = nullptr;
        for (Control* c : window_.controls()) {
            if (c->tabOrder <= 0 || !c->visible() || !c->enabled() || !takesFocus(c->kind())) continue;
            if (!first || c->tabOrder < first->tabOrder) first = c;
            if (c->tabOrder > tabOrder && (!next || c->tabOrder < next->tabOrder)) next = c;
        }
        if (Control* target = next ? next : first) target->setFocus();
    }
}

}  // namespace acp
