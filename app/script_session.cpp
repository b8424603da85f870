/*
 * Drives the windows of a session from a text script and reports how that went. run() parses the
 * text and hands its lines to execute(), which finds the action by name, checks the number of
 * arguments and calls the member function behind it. When an action opens a modal window, the
 * session calls back into runModal(), which goes on with the following lines from the same cursor
 * until that window has closed, so nested windows are nested calls. An action or check that cannot
 * go on throws ScriptFailure, which run() turns into exit code 1 and one message.
 */
#include "app/script_session.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/exports.h"
#include "app/printable.h"
#include "app/script.h"
#include "app/trace_log.h"
#include "host/runtime/controls.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/runtime/version.h"
#include "host/runtime/window.h"
#include "host/services/w_large.h"

namespace acp {

namespace {

// Unwinds the run from whatever depth of modal runs the failing line was at.
struct ScriptFailure {
    int line;
    Utf8 message;
};

// The whole text has to be a number. from_chars takes a leading minus but no plus and no blanks,
// so "12" and "-3" parse, while an empty text, "12x", "+5" and a value beyond the range of long
// give nullopt.
std::optional<long> integer(std::string_view s) {
    long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
// above 127 would be where char is signed.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string quote(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

// Presenter and interpreter are one object because a modal run, asked for by the session, has to
// take its lines from the cursor the running script uses.
struct ScriptRunner::State : Presenter {
    using Args = std::vector<std::string>;
    using Run = void (State::*)(const Args&);
    struct Action {
        std::string usage;  // "type CONTROL TEXT": the words after the name give the argument counts
        Run run;
        // Derived from usage by the constructor: a word in square brackets raises maxArgs alone.
        std::size_t minArgs = 0, maxArgs = 0;
    };
    // One entry per runModal() call in progress. The class name is copied when the run starts, so
    // the message about a script that ends too early does not have to ask the window.
    struct Modal {
        Window* window;
        std::string className;
        int line;  // the line that opened it
        // Set by windowClosed(), possibly from a line executed several modal runs deeper.
        bool closed = false;
    };

    // Null when nothing is to be printed; dump() tests it before writing.
    std::ostream* output;
    TraceLog traceLog;
    // Keyed by the words that pick the action: one word as in "type", two for a check as in
    // "expect rows".
    std::map<std::string, Action> actions;
    Session* session = nullptr;
    std::vector<ScriptLine> lines;
    // Index of the next line to execute. run() and the nested runModal() loops share it, so a line
    // taken inside a modal window is not taken again outside.
    std::size_t next = 0;
    int line = 0;  // the line being executed
    std::vector<Modal> modals;
    // Filled by dump() when keep is set, and handed over by run() as the result's output.
    std::string dumped;
    bool keep;
    bool running = false;

    // Every action and check of the language: its usage (the name, then its arguments) and its run.
    static std::span<const std::pair<const char*, Run>> table() {
        // The usage text is the one source of names and argument counts: the constructor parses it
        // and actionUsages() returns it in this order. A new action needs a row here and a member
        // function with the signature of Run.
        static const std::pair<const char*, Run> rows[] = {
            {"open WINDOW [TEXT]", &State::open},
            {"type CONTROL TEXT", &State::type},
            {"key CONTROL KEY", &State::key},
            {"click CONTROL", &State::click},
            {"select CONTROL TEXT", &State::select},
            {"pick CONTROL", &State::pick},
            {"menu N", &State::menu},
            {"preview", &State::preview},
            {"print", &State::printCommand},
            {"query", &State::query},
            {"lock", &State::lock},
            {"row CONTROL N", &State::row},
            {"column CONTROL COLUMN", &State::column},
            {"rowclick CONTROL N", &State::rowclick},
            {"dblclick CONTROL N", &State::dblclick},
            {"change CONTROL COLUMN TEXT", &State::change},
            {"close", &State::closeTop},
            {"dump CONTROL", &State::dump},
            {"export CONTROL FILE", &State::exportTo},
            {"expect focus CONTROL", &State::expectFocus},
            {"expect text CONTROL TEXT", &State::expectText},
            {"expect rows CONTROL N", &State::expectRows},
            {"expect window NAME", &State::expectWindow},
            {"expect title TEXT", &State::expectTitle},
            {"expect cell CONTROL ROW COLUMN TEXT", &State::expectCell},
        };
        return rows;
    }

    State(std::ostream* out, std::ostream* traceOut, bool keepAll)
        : output(out), traceLog(traceOut, keepAll), keep(keepAll) {
        for (const auto& [usage, run] : table()) {
            Action a{usage, run};
            std::string name;
            std::size_t words = 0;
            // The loop goes one step past the end so that the last word is cut too. "expect cell
            // CONTROL ROW COLUMN TEXT" gives the name "expect cell" with 4 arguments at least and
            // at most; "open WINDOW [TEXT]" gives "open" with 1 and 2.
            for (std::size_t i = 0, start = 0; i <= a.usage.size(); ++i) {
                if (i < a.usage.size() && a.usage[i] != ' ') continue;
                std::string word = a.usage.substr(start, i - start);
                start = i + 1;
                if (words++ == 0 || (name == "expect" && words == 2)) {
                    name += (name.empty() ? "" : " ") + word;
                } else {
                    ++a.maxArgs;
                    // front() is undefined on an empty word, so a usage must keep single blanks
                    // between its words and none at its end.
                    if (word.front() != '[') ++a.minArgs;
                }
            }
            actions.emplace(name, a);
        }
    }

    // `message` is made of the runner's words, the script's (UTF-8) and utf8() renderings.
    [[noreturn]] void fail(std::string message) { throw ScriptFailure{line, Utf8(std::move(message))}; }

    // --- the presenter ---

    void runModal(Window& window) override {
        if (!running) {
            window.closeWindow();  // no script to answer it (a window opened after the run)
            return;
        }
        // The entry of this call stays at depth - 1 while deeper calls push and pop above it. It
        // is reached by index because a nested push_back can move the vector's storage, which
        // would leave a reference dangling.
        modals.push_back({&window, window.className(), line});
        const std::size_t depth = modals.size();
        // The flag is checked first: a window that has closed is not touched again.
        while (!modals[depth - 1].closed && !window.isClosed()) {
            if (next >= lines.size()) {
                // The failure is charged to the line that opened the window, since no further line
                // is left to name.
                line = modals[depth - 1].line;
                fail("the script ends while the modal window " + modals[depth - 1].className +
                     " opened here is still open");
            }
            // The executed line may lead back into runModal() for a deeper window, which moves
            // next on; this loop then resumes after the lines taken there.
            execute(lines[next++]);
        }
        modals.pop_back();
    }
    void showSheet(Window&) override {}  // sheets stay open until the script closes them
    void windowClosed(Window& window) override {
        // The window that closes need not be the innermost, so the whole stack is searched.
        // Addresses are compared and the window itself is not used.
        for (auto& m : modals)
            if (m.window == &window) m.closed = true;
    }
    // The session traces message boxes and focus changes itself.
    int messageBox(const GbkText&, const GbkText&) override { return 1; }  // acknowledged
    void focusChanged(Window&, Control&) override {}
    // The data-view control traces the print itself; the script presenter only reports success.
    bool print(DataView&, bool) override { return true; }

    // --- lines ---

    void execute(const ScriptLine& l) {
        const int outer = line;
        line = l.number;
        // A line must hold at least one word here, as words[0] is read without a check.
        std::string name = l.words[0];
        std::size_t first = 1;
        // A lone "expect" keeps its one-word name, which is not in the map, and fails as an
        // unknown action.
        if (name == "expect" && l.words.size() > 1) {
            name += " " + l.words[1];
            first = 2;
        }
        auto it = actions.find(name);
        if (it == actions.end()) fail("unknown action " + quote(name));
        Args args(l.words.begin() + static_cast<long>(first), l.words.end());
        const Action& a = it->second;
        // This check lets the actions index their required arguments without testing the size; an
        // optional one is tested by the action itself.
        if (args.size() < a.minArgs || args.size() > a.maxArgs) fail("usage: " + a.usage);
        (this->*a.run)(args);
        line = outer;
    }

    Window& top() {
        Window* w = session->topmost();
        if (!w) fail("no window is open");
        return *w;
    }
    // The search covers the topmost window alone, so a control of a window beneath it counts as
    // missing.
    Control& control(const std::string& name) {
        Window& w = top();
        Control* c = w.control(name);
        if (!c) fail("the window " + w.className() + " has no control " + quote(name));
        return *c;
    }
    // `what` completes the sentence "the control X is not ...", so it has to bring its own
    // article.
    template <typename T>
    T& controlAs(const std::string& name, const char* what) {
        Control& c = control(name);
        auto* t = dynamic_cast<T*>(&c);
        if (!t) fail("the control " + name + " is not " + what);
        return *t;
    }
    DataViewControl& dataView(const std::string& name) {
        return controlAs<DataViewControl>(name, "a data-view control");
    }
    // A gesture in a control puts the focus there first, as a click into it would.
    // False when the control that has the focus keeps it (a refused entry, told in a message): the
    // gesture then does nothing, as on the desktop.
    [[nodiscard]] bool focus(Control& c) {
        // The cause is looked into after setFocus() has failed: a hidden or disabled control ends
        // the run, and anything else counts as a refusal and gives false.
        if (c.hasFocus() || c.setFocus()) return true;
        if (!c.visible() || !c.enabled()) fail("the control " + c.name() + " is hidden or disabled");
        return false;
    }
    long number(const std::string& s, const char* what) {
        auto n = integer(s);
        if (!n) fail(std::string(what) + " must be a whole number, not " + quote(s));
        return *n;
    }
    // `lowest` is 1 where a real row is needed and 0 for the click actions, which take row 0 as
    // well. With 5 rows, row() accepts 1 to 5 and rowclick() 0 to 5.
    long rowOf(DataView& view, const std::string& s, const std::string& controlName, long lowest) {
        long r = number(s, "the row");
        if (r < lowest || r > view.rowCount())
            fail("the control " + controlName + " has no row " + s + " (it has " +
                 std::to_string(view.rowCount()) + ")");
        return r;
    }

    void open(const Args& a) {
        // The class is checked before the modal state, so a misspelt name is reported as such even
        // while a Response window is on top.
        if (!session->hasWindow(a[0])) fail("there is no window class " + quote(a[0]));
        if (Window* w = session->topmost(); w && w->type == WindowType::Response)
            fail("cannot open " + a[0] + " while the modal window " + w->className() + " is open");
        // A missing TEXT stays nullopt, which keeps it distinct from an empty text given in the
        // script.
        std::optional<std::string> text;
        if (a.size() > 1) text = gbk(a[1]);
        session->open(a[0], text);
    }
    void type(const Args& a) {
        Control& c = control(a[0]);
        if (c.kind() != ControlKind::SingleEdit && c.kind() != ControlKind::EditMask)
            fail("cannot type into the control " + a[0]);
        if (!focus(c)) return;
        c.typeText(gbk(a[1]));
    }
    void key(const Args& a) {
        static const std::map<std::string, long> names{
            {"enter", kKeyEnter}, {"esc", kKeyEsc}, {"tab", kKeyTab}, {"f2", kKeyF2}};
        const std::string name = lower(a[1]);
        // alt+LETTER: the access key of a control of the window, pressed while in CONTROL.
        const bool accessKey =
            name.size() == 5 && name.starts_with("alt+") && std::isalnum(static_cast<unsigned char>(name[4]));
        // The key is settled before the control is looked up. Names win over numbers, and
        // alt+LETTER comes last: "F2" gives kKeyF2, "65" the code 65, "Alt+S" the access key s,
        // and "-1" fails as unknown.
        long code = 0;
        if (auto it = names.find(name); it != names.end()) {
            code = it->second;
        } else if (auto n = integer(a[1]); n && *n >= 0) {
            code = *n;
        } else if (!accessKey) {
            fail("unknown key " + quote(a[1]) + ": use enter, esc, tab, f2, alt+LETTER or a key code");
        }
        Control& c = control(a[0]);
        if (!focus(c)) return;
        if (!accessKey) {
            c.pressKey(code);
        } else if (Window& w = c.window(); !w.pressMnemonic(name[4])) {
            fail("no control of " + w.className() + " answers " + a[1]);
        }
    }
    void click(const Args& a) {
        Control& c = control(a[0]);
        auto* button = dynamic_cast<CommandButton*>(&c);
        auto* check = dynamic_cast<uo_checkbox*>(&c);
        auto* radio = dynamic_cast<uo_radiobutton*>(&c);
        // The kind is settled before the focus moves, so a control that cannot be clicked fails
        // with the focus where it was.
        if (!button && !check && !radio) fail("the control " + a[0] + " cannot be clicked");
        if (!focus(c)) return;
        if (button) button->click();
        if (check) check->click();
        if (radio) radio->click();
    }
    void select(const Args& a) {
        auto& list = controlAs<uo_dropdownlistbox>(a[0], "a drop-down list");
        // The items are compared in the encoding gbk() yields and must match exactly. The message
        // quotes the script's own word instead, because fail() takes UTF-8.
        const std::string item = gbk(a[1]);
        if (std::find(list.items.begin(), list.items.end(), item) == list.items.end())
            fail("the list " + a[0] + " has no item " + quote(a[1]));
        if (!focus(list)) return;
        list.choose(item);
    }
    void pick(const Args& a) {
        auto& box = controlAs<uo_singleedit>(a[0], "a look-up box");
        if (!focus(box)) return;
        box.pick();
    }

    // A menu command runs as an event of its window, so the window outlives it if it closes itself.
    void command(MenuCommand c, int n, const std::string& what) {
        auto* w = dynamic_cast<w_large*>(&top());
        if (!w) fail("the window " + top().className() + " has no menu");
        if (!w->offersCommand(c, n)) fail("the menu of " + w->className() + " has no " + what);
        Session::EventScope scope(*w);
        w->runCommand(c, n);
    }
    void menu(const Args& a) {
        const long given = number(a[0], "the command number");
        // The range is tested on the long, before the cast to int below could change a larger
        // number.
        if (given < 1 || given > std::numeric_limits<int>::max())
            fail("there is no command " + a[0] + ": a command number lies between 1 and " +
                 std::to_string(std::numeric_limits<int>::max()));
        command(MenuCommand::Custom, static_cast<int>(given), "command " + a[0]);
    }
    void preview(const Args&) { command(MenuCommand::Preview, 0, "preview command"); }
    void printCommand(const Args&) { command(MenuCommand::Print, 0, "print command"); }
    void query(const Args&) { command(MenuCommand::Query, 0, "query command"); }
    void lock(const Args&) { command(MenuCommand::Lock, 0, "lock command"); }

    void row(const Args& a) {
        DataViewControl& dv = dataView(a[0]);
        long r = rowOf(dv, a[1], a[0], 1);
        if (!focus(dv)) return;
        dv.setRow(r);
    }
    void column(const Args& a) {
        DataViewControl& dv = dataView(a[0]);
        if (!focus(dv)) return;
        if (!dv.setColumn(a[1])) fail("the control " + a[0] + " has no column " + quote(a[1]));
    }
    void rowclick(const Args& a) {
        DataViewControl& dv = dataView(a[0]);
        long r = rowOf(dv, a[1], a[0], 0);
        if (!focus(dv)) return;
        dv.clickRow(r);
    }
    void dblclick(const Args& a) {
        DataViewControl& dv = dataView(a[0]);
        long r = rowOf(dv, a[1], a[0], 0);
        if (!focus(dv)) return;
        dv.doubleClickRow(r);
    }
    void change(const Args& a) {
        DataViewControl& dv = dataView(a[0]);
        // The row is fixed before the focus moves, so changeCell() gets this number even if taking
        // the focus shifts the current row. A value below 1 means that there is no current row.
        const long r = dv.getRow();
        if (r < 1) fail("the control " + a[0] + " has no current row");
        if (!dv.setColumn(a[1])) fail("the control " + a[0] + " has no column " + quote(a[1]));
        if (!focus(dv)) return;
        dv.changeCell(r, a[1], gbk(a[2]));
    }
    void closeTop(const Args&) { top().closeWindow(); }
    void dump(const Args& a) {
        Table table = displayedTable(dataView(a[0]));
        // A cell keeps to its column and its line, and shows its control characters as escapes.
        for (auto& cells : table)
            for (std::string& cell : cells) {
                // This comes before printable(), which therefore sees no tab or line break. A cell
                // holding a, a tab and b becomes "a b" and cannot be mistaken for two columns in
                // the tab-separated text.
                std::replace_if(
                    cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
                    ' ');
                cell = printable(cell);
            }
        std::string text = tabSeparated(table);
        // The two destinations are independent: the text may go to both, to one or to neither. The
        // flush makes it visible while the script is still running.
        if (keep) dumped += text;
        if (output) *output << text << std::flush;
    }
    void exportTo(const Args& a) {
        const std::string title = utf8(reportTitle(top()));
        // An empty error means success. The error is Utf8 already, so it is thrown directly
        // instead of going through fail(), which takes a plain string.
        if (Utf8 error = exportView(dataView(a[0]), a[1], title); !error.empty())
            throw ScriptFailure{line, error};
    }

    void expectFocus(const Args& a) {
        Window& w = top();
        Control* c = w.focused();
        const std::string actual = c ? c->name() : "no control";
        if (!c || c->name() != a[0]) fail("expected the focus in " + a[0] + ", found it in " + actual);
    }
    void expectText(const Args& a) {
        // CONTROL or CONTROL.OBJECT, a text object of a data view's bands.
        std::string actual;
        // The first dot splits the word: "a.b.c" reads the object "b.c" of the control "a".
        if (auto dot = a[0].find('.'); dot != std::string::npos) {
            actual = utf8(dataView(a[0].substr(0, dot)).objectText(a[0].substr(dot + 1)));
        } else {
            actual = utf8(control(a[0]).text());
        }
        if (actual != a[1]) fail("expected " + a[0] + " to show " + quote(a[1]) + ", found " + quote(actual));
    }
    void expectRows(const Args& a) {
        const long want = number(a[1], "the row count");
        const long have = dataView(a[0]).rowCount();
        if (have != want) fail("expected " + a[1] + " rows in " + a[0] + ", found " + std::to_string(have));
    }
    void expectWindow(const Args& a) {
        // The session is asked directly because top() fails when no window is open, and that is a
        // state this check can ask for: an empty NAME passes when nothing is open.
        Window* w = session->topmost();
        const std::string actual = w ? w->className() : "";
        if (actual != a[0])
            fail("expected the window " + (a[0].empty() ? "none" : a[0]) + " on top, found " +
                 (w ? actual : "none"));
    }
    void expectTitle(const Args& a) {
        const std::string actual = utf8(top().shownTitle());
        if (actual != a[0]) fail("expected the title " + quote(a[0]) + ", found " + quote(actual));
    }
    void expectCell(const Args& a) {
        DataViewControl& dv = dataView(a[0]);
        const GridModel& grid = dv.grid();
        int column = -1;
        // Column names are searched in full before the headers, and the first match ends both
        // loops. If column 1 has the header "total" and column 3 the name "total", column 3 is
        // taken.
        for (int c = 0; c < grid.columnCount() && column < 0; ++c)
            if (grid.columnName(c) == a[2]) column = c;
        for (int c = 0; c < grid.columnCount() && column < 0; ++c)
            if (utf8(grid.header(c)) == a[2]) column = c;
        if (column < 0) fail("the control " + a[0] + " has no column " + quote(a[2]));
        std::string actual;
        // The words footer and summary stand in place of a row number; other text goes to rowOf(),
        // which accepts 1 up to the row count.
        if (a[1] == "footer" || a[1] == "summary") {
            const bool footer = a[1] == "footer";
            if (!(footer ? grid.hasFooter() : grid.hasSummary()))
                fail("the control " + a[0] + " has no " + a[1]);
            actual = utf8(footer ? grid.footer(column) : grid.summary(column));
        } else {
            actual = utf8(grid.cell(rowOf(dv, a[1], a[0], 1), column));
        }
        if (actual != a[3])
            fail("expected " + quote(a[3]) + " in row " + a[1] + ", column " + a[2] + " of " + a[0] +
                 ", found " + quote(actual));
    }

    ScriptResult run(std::string_view script, Session& s) {
        session = &s;
        // The trace is attached and the start event written before a parse error is looked at, so
        // a script that cannot be parsed still leaves a start and an error event.
        s.trace = &traceLog;
        ScriptResult result;
        ParsedScript parsed = parseScript(script);
        running = true;
        // A trace names the build that wrote it.
        traceLog.event({{"event", "start"},
                        {"version", std::string(versionNumber())},
                        {"commit", std::string(versionCommit())}});
        try {
            // A parse error goes to the same handler as a failing line, and none of the script's
            // lines run. An errorLine of 0 means that parsing succeeded.
            if (parsed.errorLine) throw ScriptFailure{parsed.errorLine, parsed.error};
            lines = std::move(parsed.lines);
            next = 0;
            while (next < lines.size()) execute(lines[next++]);
        } catch (const ScriptFailure& f) {
            result.exitCode = 1;
            result.message = Utf8("line " + std::to_string(f.line) + ": ") + f.message;
            traceLog.event({{"event", "error"}, {"line", f.line}, {"message", f.message.str()}});
        }
        // A failure unwinds through runModal() past its pop_back(), so entries pointing to windows
        // can be left here.
        modals.clear();
        running = false;
        s.trace = nullptr;  // the windows closing at exit are not part of the run
        result.trace = traceLog.events();
        result.output = dumped;
        return result;
    }
};

ScriptRunner::ScriptRunner(std::ostream* output, std::ostream* traceOut, bool keep)
    : s_(std::make_unique<State>(output, traceOut, keep)) {}
// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
ScriptRunner::~ScriptRunner() = default;
std::vector<std::string> ScriptRunner::actionUsages() {
    std::vector<std::string> usages;
    for (const auto& row : State::table()) usages.emplace_back(row.first);
    return usages;
}
// The returned object is owned by this runner, so the runner has to outlive any use the session
// makes of it.
Presenter& ScriptRunner::presenter() {
    return *s_;
}
Trace& ScriptRunner::trace() {
    return s_->traceLog;
}
ScriptResult ScriptRunner::run(std::string_view script, Session& session) {
    return s_->run(script, session);
}

}  // namespace acp
