/*
 * Opens windows by class name, takes them through their opening and decides when a closed one is
 * destroyed. An opening goes from the registered factory through the controls' constructor events
 * and the window's open event to the presenter. A closing moves the window to the closed list,
 * where it waits until no event of it is counted as running. Openings sweep that list at their
 * start and end, so a closed window may linger until the next one.
 */
#include "host/runtime/session.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "host/runtime/text.h"

namespace acp {

struct Session::State {
    std::map<std::string, WindowFactory, std::less<>> registry;
    std::vector<std::unique_ptr<Window>> open;    // oldest first
    std::vector<std::unique_ptr<Window>> closed;  // waiting until none of their events runs
    // Depth of nested events per window; a window without an entry has none running.
    std::unordered_map<const Window*, int> running;

    // Destroys the closed windows none of whose events is running.
    void release() {
        std::erase_if(closed, [&](const std::unique_ptr<Window>& w) {
            auto it = running.find(w.get());
            return it == running.end() || it->second == 0;
        });
    }
};

Session::Session(Catalog& catalog, Presenter& presenter)
    : gs_tsxx("提示"_gbk_text),
      gs_title_ts("应付查询"_gbk),
      catalog_(catalog),
      presenter_(presenter),
      s_(std::make_unique<State>()) {}

Session::~Session() {
    // Newest first, so a window never outlives one it opened.
    while (!s_->open.empty()) s_->open.pop_back();
    // Clears whatever the counts say, so no EventScope may be alive here: its destructor would
    // reach for the state through the window.
    s_->closed.clear();
}

Session::EventScope::EventScope(Window& window) : window_(window) {
    ++window.session().s_->running[&window];
}

Session::EventScope::~EventScope() {
    auto& running = window_.session().s_->running;
    auto it = running.find(&window_);
    // Two nested scopes count 2, then 1, and the entry goes at 0, so a later window at the same
    // address starts afresh.
    if (it != running.end() && --it->second == 0) running.erase(it);
}

void Session::registerWindow(std::string className, WindowFactory factory) {
    s_->registry[std::move(className)] = std::move(factory);
}

bool Session::hasWindow(std::string_view className) const {
    return s_->registry.contains(className);
}

std::vector<std::string> Session::windowClasses() const {
    std::vector<std::string> names;
    for (const auto& entry : s_->registry) names.push_back(entry.first);
    return names;
}

Window* Session::open(std::string_view className, std::optional<std::string> textParm) {
    Message m;
    m.stringParm = std::move(textParm);
    return openWith(className, std::move(m));
}

Window* Session::openWithParm(std::string_view className, std::any objectParm) {
    Message m;
    m.powerObjectParm = std::move(objectParm);
    return openWith(className, std::move(m));
}

Window* Session::openWith(std::string_view className, Message parm) {
    s_->release();
    auto it = s_->registry.find(className);
    std::unique_ptr<Window> created = it == s_->registry.end() ? nullptr : it->second(*this);
    if (!created) {
        message = Message{};
        traceEvent({{"event", "error"}, {"message", "unknown window class: " + std::string(className)}});
        return nullptr;
    }
    Window& w = *created;
    s_->open.push_back(std::move(created));
    Window* result = nullptr;
    {
        // Openings nested in these events sweep the closed list too; the count keeps this window
        // alive through them.
        EventScope scope(w);
        traceEvent({{"event", "open"}, {"window", w.className()}});
        for (Control* c : w.controls()) {
            if (w.isClosed()) break;
            c->raise("constructor");
        }
        // Set only after the constructor events, so a window opened by one of them cannot replace
        // the parameter before open reads it.
        message = std::move(parm);
        if (!w.isClosed()) w.open();
        if (!w.isClosed()) {
            if (w.type == WindowType::Response) {
                presenter_.runModal(w);
                // A presenter that gives up on the window closes it as the close box would.
                if (!w.isClosed()) w.closeWindow();
            } else {
                presenter_.showSheet(w);
                result = &w;
            }
        }
    }
    // Outside the scope, whose count would otherwise hold back a window that has just closed.
    s_->release();
    return result;
}

void Session::windowClosed(Window& window) {
    traceEvent({{"event", "close"}, {"window", window.className()}});
    auto& open = s_->open;
    auto it = std::find_if(open.begin(), open.end(), [&](const auto& w) { return w.get() == &window; });
    if (it != open.end()) {
        // Ownership moves before the erase, so the reference is still valid for the presenter
        // below.
        s_->closed.push_back(std::move(*it));
        open.erase(it);
    }
    presenter_.windowClosed(window);
}

std::vector<Window*> Session::openWindows() const {
    std::vector<Window*> result;
    // A window is marked closed shortly before it leaves the list, hence the test.
    for (const auto& w : s_->open)
        if (!w->isClosed()) result.push_back(w.get());
    return result;
}

Window* Session::topmost() const {
    for (auto it = s_->open.rbegin(); it != s_->open.rend(); ++it)
        if (!(*it)->isClosed()) return it->get();
    return nullptr;
}

int Session::messageBox(const GbkText& caption, const GbkText& text) {
    traceEvent({{"event", "message"}, {"caption", traceText(caption)}, {"text", traceText(text)}});
    return presenter_.messageBox(caption, text);
}

}  // namespace acp
