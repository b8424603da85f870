/*
 * Keeps a window's controls in the order they were added and carries out its closing. Each way of
 * closing ends in finishClose, which puts the result in the session's message object, marks the
 * window closed and has the session take it off the open list. Only closeWindow runs the close
 * event first.
 */
#include "host/runtime/window.h"

#include <algorithm>

#include "host/runtime/controls.h"
#include "host/runtime/session.h"

namespace acp {

Window::Window(Session& session, std::string className)
    : session_(session), className_(std::move(className)) {}

Window::~Window() = default;

std::string Window::shownTitle() const {
    std::string shown = title;
    std::vector<std::string> notes;
    for (const Control* c : controls_) {
        const auto* dv = dynamic_cast<const DataViewControl*>(c);
        if (!dv || !dv->visible()) continue;
        std::string note = dv->stateNote();
        // Two lists with the same note add it to the title once.
        if (note.empty() || std::find(notes.begin(), notes.end(), note) != notes.end()) continue;
        shown += note;
        notes.push_back(std::move(note));
    }
    return shown;
}

void Window::addControl(Control& control) {
    controls_.push_back(&control);
}

Control* Window::control(std::string_view name) const {
    auto it = std::find_if(controls_.begin(), controls_.end(), [&](Control* c) { return c->name() == name; });
    return it == controls_.end() ? nullptr : *it;
}

bool Window::pressMnemonic(char letter) {
    if (closed_) return false;
    auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
    // The first match in the order of adding decides: its answer is returned even when false, and
    // no later control is tried.
    for (Control* c : controls_)
        if (c->mnemonic() != 0 && upper(c->mnemonic()) == upper(letter) && c->visible() && c->enabled())
            return c->pressMnemonic();
    return false;
}

void Window::setFocused(Control* c) {
    focused_ = c;
}

void Window::resize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
}

void Window::closeWindow() {
    if (closed_) return;
    {
        Session::EventScope scope(*this);
        // The event may itself call closeWithReturn; finishClose below then returns at once and
        // the value handed back stays.
        close();
    }
    // A plain closing hands nothing back: the opener must not read an earlier value.
    finishClose(Message{});
}

void Window::finishClose(Message handedBack) {
    if (closed_) return;
    // Message and flag are set before the notice, so code it runs finds the result and cannot
    // close the window twice.
    session_.message = std::move(handedBack);
    closed_ = true;
    session_.windowClosed(*this);
}

void Window::closeWithReturn(std::any value) {
    Message m;
    m.powerObjectParm = std::move(value);
    finishClose(std::move(m));
}

void Window::closeWithText(std::string text) {
    Message m;
    m.stringParm = std::move(text);
    finishClose(std::move(m));
}

void Window::closeWithNumber(double number) {
    Message m;
    m.doubleParm = number;
    finishClose(std::move(m));
}

}  // namespace acp
