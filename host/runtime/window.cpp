#include "host/runtime/window.h"

#include <algorithm>

#include "host/runtime/session.h"

namespace acp {

Window::Window(Session& session, std::string className)
    : session_(session), className_(std::move(className)) {}

Window::~Window() = default;

void Window::addControl(Control& control) {
    controls_.push_back(&control);
}

Control* Window::control(std::string_view name) const {
    auto it = std::find_if(controls_.begin(), controls_.end(), [&](Control* c) { return c->name() == name; });
    return it == controls_.end() ? nullptr : *it;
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
        close();
    }
    if (closed_) return;
    // A plain closing hands nothing back: the opener must not read an earlier value.
    session_.message = Message{};
    closed_ = true;
    session_.windowClosed(*this);
}

void Window::closeWithReturn(std::any value) {
    if (closed_) return;
    session_.message = Message{};
    session_.message.powerObjectParm = std::move(value);
    closed_ = true;
    session_.windowClosed(*this);
}

void Window::closeWithText(std::string text) {
    if (closed_) return;
    session_.message = Message{};
    session_.message.stringParm = std::move(text);
    closed_ = true;
    session_.windowClosed(*this);
}

void Window::closeWithNumber(double number) {
    if (closed_) return;
    session_.message = Message{};
    session_.message.doubleParm = number;
    closed_ = true;
    session_.windowClosed(*this);
}

}  // namespace acp
