#pragma once
// The running host: the message object, the window registry, the open windows, the presenter, the
// default transaction object sqlca, the data-view catalog, the globals and the trace.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/criteria_memory.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/presenter.h"
#include "host/runtime/trace.h"
#include "host/runtime/transaction.h"
#include "host/runtime/window.h"

namespace acp {

// The runtime's message object: what an opening or a closing handed over.
struct Message {
    std::optional<std::string> stringParm;  // null when none was given
    double doubleParm = 0;
    std::any powerObjectParm;
};

using WindowFactory = std::function<std::unique_ptr<Window>(Session&)>;

class Session {
  public:
    Session(Catalog& catalog, Presenter& presenter);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Message message;
    Transaction* sqlca = nullptr;
    GbkText gs_tsxx;                           // caption of message boxes
    std::string gs_title_ts;                   // prefix of window titles (GBK)
    std::string gs_company;                    // our company's name (GBK), what letters are signed with
    Trace* trace = nullptr;                    // optional
    CriteriaMemory* criteriaMemory = nullptr;  // optional: where confirmed criteria are kept

    Catalog& catalog() const { return catalog_; }
    Presenter& presenter() const { return presenter_; }

    void registerWindow(std::string className, WindowFactory factory);
    bool hasWindow(std::string_view className) const;
    // The registered class names, in the order of their bytes.
    std::vector<std::string> windowClasses() const;

    // Opens a window by class name with a text or an object parameter (in the message object while
    // its open event runs). A response window runs modally: the call returns after it has closed,
    // the message object then holding what it handed back, and the result is nullptr. Any other
    // window stays open and is returned; nullptr also when it closed itself while opening or the
    // class is unknown.
    Window* open(std::string_view className, std::optional<std::string> textParm = std::nullopt);
    Window* openWithParm(std::string_view className, std::any objectParm);

    // Called by Window::closeWindow.
    void windowClosed(Window& window);
    // Open windows, oldest first; the topmost is the last.
    std::vector<Window*> openWindows() const;
    Window* topmost() const;

    int messageBox(const GbkText& caption, const GbkText& text);

    // Marks an event of `window` as running. A window that closes meanwhile is destroyed only when
    // none of its events runs any more. The runtime dispatches every event inside one; a front end
    // that calls a window's event function directly (menu commands) should do the same.
    class EventScope {
      public:
        explicit EventScope(Window& window);
        ~EventScope();
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;

      private:
        Window& window_;
    };
    void traceEvent(const nlohmann::json& e) {
        if (trace) trace->event(e);
    }

  private:
    Window* openWith(std::string_view className, Message parm);

    Catalog& catalog_;
    Presenter& presenter_;
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace acp
