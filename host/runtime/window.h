#pragma once
// The window model: a window owns its controls (members of the derived class, registered here by
// name), has a class name, a title, a type and a size; its events are virtual functions.
#include <any>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/control.h"

namespace acp {

class Session;
struct Message;

enum class WindowType { Main, Child, Popup, Response };

class Window {
  public:
    Window(Session& session, std::string className);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Session& session() const { return session_; }
    const std::string& className() const { return className_; }

    std::string title = "Untitled";  // GBK
    // The title as shown: with the state notes of the lists it shows (partial rows, a filter on).
    std::string shownTitle() const;
    WindowType type = WindowType::Main;
    bool resizable = true;
    bool hasMenu = false;
    int width = 0, height = 0;

    // Controls by name in creation order (the derived class's members register themselves).
    void addControl(Control& control);
    Control* control(std::string_view name) const;
    const std::vector<Control*>& controls() const { return controls_; }

    Control* focused() const { return focused_; }
    // Alt with `letter` (either case): the shown, enabled control whose access key it is answers.
    // False when none did.
    bool pressMnemonic(char letter);
    void setFocused(Control* c);

    // Events.
    virtual void open() {}   // after creation, the message object holds the opening's parameter
    virtual void close() {}  // any closing (close box, close(), closeWithReturn())
    virtual void resize(int newWidth, int newHeight);

    // closeWindow: the close box or a plain close; runs the close event, then closes unless the event
    // already closed the window. closeWithReturn closes at once (the close event does not run again)
    // and hands `value` to the opener through the message object's object parameter; closeWithText
    // through its text parameter, closeWithNumber through its number parameter.
    void closeWindow();
    void closeWithReturn(std::any value);
    void closeWithText(std::string text);
    void closeWithNumber(double number);
    bool isClosed() const { return closed_; }

  private:
    void finishClose(Message handedBack);

    Session& session_;
    std::string className_;
    std::vector<Control*> controls_;
    Control* focused_ = nullptr;
    bool closed_ = false;
};

}  // namespace acp
