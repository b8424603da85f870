#pragma once
// Shared pieces of the scale benchmarks (bench/suite_*.cpp): the inquiries driven through their
// real windows by a presenter that fills the query-range dialog and presses OK, the procedure
// calls they make recorded on the way to sqlca, and the bare SQLite C API on the same file under
// the same settings, stepping the same SQL where a figure asks for it.
// Each program prints one "RESULT" line per figure for bench/run to collect (bench/result.h).
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/host_setup.h"
#include "bench/result.h"
#include "host/db/procedures.h"
#include "host/db/sqlite_util.h"
#include "host/runtime/controls.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/presenter.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/runtime/window.h"

namespace acp::bench {

// A moment in the CPU time of this thread (SQLite runs on the caller's thread), which other work on
// a busy machine does not inflate: the figures' clock.
struct Stamp {
    double cpu = 0;
    static Stamp now() { return {cpuNow()}; }
};
struct Span {
    double cpu = 0;
    static Span between(const Stamp& a, const Stamp& b) { return {b.cpu - a.cpu}; }
};

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    std::exit(1);
}

// Passes everything on to the real transaction and keeps the procedure calls' and SELECTs' texts and
// arguments, so the bare side can step exactly what the window asked for. Cursors are the real
// ones: nothing is added per row.
// With ACP_BENCH_TRACE set, every statement is named on stderr as it starts.
class RecordingTransaction : public Transaction {
  public:
    explicit RecordingTransaction(Transaction& inner)
        : inner_(inner), verbose_(std::getenv("ACP_BENCH_TRACE")) {}
    std::unique_ptr<Cursor> select(std::string_view sql, const Params& args,
                                   const std::vector<ValueType>& types) override {
        note("select", sql);
        selects.emplace_back(std::string(sql), args);
        return inner_.select(sql, args, types);
    }
    std::unique_ptr<Cursor> call(std::string_view procedure, const Params& params,
                                 const std::vector<ValueType>& types) override {
        note("call", procedure);
        calls.emplace_back(std::string(procedure), params);
        return inner_.call(procedure, params, types);
    }
    std::optional<Value> lookup(std::string_view sql, const Params& args, ValueType type) override {
        note("lookup", sql);
        return inner_.lookup(sql, args, type);
    }
    const DbStatus& status() const override { return inner_.status(); }

    std::vector<std::pair<std::string, Params>> calls;
    std::vector<std::pair<std::string, Params>> selects;  // SQL text and arguments

  private:
    void note(const char* what, std::string_view text) const {
        if (!verbose_) return;
        const Stamp t = Stamp::now();
        std::fprintf(stderr, "[%.3f cpu] %s %.*s\n", t.cpu, what,
                     static_cast<int>(std::min<std::size_t>(text.size(), 100)), text.data());
    }
    Transaction& inner_;
    bool verbose_;
};

// Runs the modal windows without a person: a query-range dialog gets its criteria typed in and OK
// pressed (the clock starts there), the print preview runs `onPreview`, every other modal window
// `onOther`; anything still open afterwards is closed. Message boxes are kept and answered with OK.
class BenchPresenter : public Presenter {
  public:
    std::function<void(Window&)> fillDialog;  // types the criteria
    std::string okButton;
    std::function<void(Window&)> onPreview;
    std::function<void(Window&)> onOther;  // any other modal window, before it is closed
    std::function<void()> onProgress;      // while a retrieval reads its rows
    Stamp okPressed;
    std::vector<std::string> messages;  // UTF-8

    void runModal(Window& w) override {
        if (w.className() == "w_sys_dwpreview") {
            if (onPreview) onPreview(w);
        } else if (!okButton.empty() && w.control(okButton)) {
            if (fillDialog) fillDialog(w);
            auto* ok = dynamic_cast<CommandButton*>(w.control(okButton));
            if (!ok) fail("no button " + okButton + " in " + w.className());
            okPressed = Stamp::now();
            ok->click();
        } else if (onOther) {
            onOther(w);
        }
        if (!w.isClosed()) w.closeWindow();
    }
    void showSheet(Window&) override {}
    void windowClosed(Window&) override {}
    int messageBox(const GbkText& caption, const GbkText& text) override {
        messages.push_back((utf8(caption) + Utf8(": ") + utf8(text)).str());
        return 1;
    }
    void focusChanged(Window&, Control&) override {}
    bool print(DataView&, bool) override { return false; }
    bool retrievalProgress(long) override {
        if (onProgress) onProgress();
        return true;
    }
};

// Types `text` (UTF-8) into the named control as a user would.
inline void type(Window& w, const std::string& control, const std::string& text) {
    Control* c = w.control(control);
    if (!c) fail("no control " + control + " in " + w.className());
    c->typeText(gbk(text));
}

// What a user waits for once the rows are in: the headers, the footer and summary lines and the
// first screen of rows, formatted through the grid model. Returns the characters formatted.
inline std::size_t formatFirstScreen(const DataView& view, long rows = 40) {
    const GridModel& grid = view.grid();
    std::size_t n = 0;
    for (int c = 0; c < grid.columnCount(); ++c) {
        n += grid.header(c).size() + grid.footer(c).size() + grid.summary(c).size();
        for (long r = 1; r <= rows && r <= grid.rowCount(); ++r) n += grid.cell(r, c).size();
    }
    return n;
}

// An inquiry as the user runs it: the result window, its dialog's OK button and the criteria.
struct Inquiry {
    std::string window;
    std::string okButton;
    std::function<void(Window&)> fill;
};

// The settings of the backend's connection that change how fast a statement runs, read back from
// it, so the bare side runs under the same ones whatever the backend chooses.
inline std::string connectionSettings(Transaction& backend) {
    std::string out = "PRAGMA query_only=1;";
    for (const char* name : {"mmap_size", "cache_size", "temp_store"}) {
        const std::optional<Value> v = backend.lookup(std::string("PRAGMA ") + name, {}, ValueType::Long);
        if (!v || !v->isLong()) fail(std::string("cannot read the backend's ") + name);
        out += std::string(" PRAGMA ") + name + "=" + std::to_string(v->integer()) + ";";
    }
    return out;
}

// The module's host on one database, with sqlca recording the procedure calls.
struct Run {
    BenchPresenter presenter;                        // outlives the session built on it
    std::unique_ptr<RecordingTransaction> recorder;  // outlives the session that uses it
    Host host;
    Session* session = nullptr;

    explicit Run(const std::string& dbPath) {
        if (Utf8 e = host.prepare(dbPath); !e.empty()) fail(e.str());
        session = &host.start(presenter);
        recorder = std::make_unique<RecordingTransaction>(*session->sqlca);
        session->sqlca = recorder.get();
    }
    ~Run() {
        for (Window* w : session->openWindows())
            if (!w->isClosed()) w->closeWindow();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
};

inline DataView& dataView(Window& w, const std::string& control) {
    auto* view = dynamic_cast<DataView*>(w.control(control));
    if (!view) fail("no data view " + control + " in " + w.className());
    return *view;
}

struct InquiryTiming {
    Span time;  // OK pressed .. first screen formatted
    long rows = 0;
    std::string procedure;  // the window's procedure call, or
    std::string select;     // the SELECT it ran when it called none
    Params params;          // the call's or the SELECT's arguments as the window passed them
    std::string settings;   // of the backend's connection
};

// Opens the inquiry's window on `run`, confirms its dialog and formats the first screen of dw_1.
// The window stays open (the caller may go on, e.g. to the preview).
inline Window& openInquiry(Run& run, const Inquiry& q, InquiryTiming& timing) {
    run.presenter.okButton = q.okButton;
    run.presenter.fillDialog = q.fill;
    run.recorder->calls.clear();
    run.recorder->selects.clear();
    Window* w = run.session->open(q.window);
    if (!w) {
        std::string why;
        for (const auto& m : run.presenter.messages) why += " [" + m + "]";
        fail(q.window + " did not open" + why);
    }
    DataView& list = dataView(*w, "dw_1");
    const std::size_t chars = formatFirstScreen(list);
    timing.time = Span::between(run.presenter.okPressed, Stamp::now());
    timing.rows = list.rowCount();
    if (chars == 0) fail(q.window + ": nothing formatted");
    for (const auto& [name, params] : run.recorder->calls)
        if (name.rfind("pr_acr40", 0) == 0) timing.procedure = name, timing.params = params;
    if (timing.procedure.empty() && !run.recorder->selects.empty())
        std::tie(timing.select, timing.params) = run.recorder->selects.back();
    if (timing.procedure.empty() && timing.select.empty())
        fail(q.window + ": no procedure call or SELECT seen");
    timing.settings = connectionSettings(*run.recorder);
    return *w;
}

// The bare SQLite C API on one database file, each pass on a new connection set up as the
// backend sets up its own (the window's host opens one per run too).
class BareSqlite {
  public:
    // `settings`: connectionSettings() of a backend connection on the same file.
    BareSqlite(std::string path, std::string settings)
        : path_(std::move(path)), settings_(std::move(settings)) {}

    struct Pass {
        Span time;
        long rows = 0;
        long long rawBytes = 0;  // text bytes, 8 per other non-null value
        long long checksum = 0;
    };

    // Prepares the procedure's SQL from the backend's registry, binds the converted arguments,
    // steps every row and reads every column.
    Pass call(const std::string& procedure, const Params& params) const {
        const Params bound = boundArguments(procedure, params);
        // The form the backend picks for these arguments.
        return select(db::findProcedure(procedure)->sqlFor(bound), bound);
    }

    // The procedure's arguments as the backend binds them, its constants included.
    static Params boundArguments(const std::string& procedure, const Params& params) {
        const db::Procedure* proc = db::findProcedure(procedure);
        if (!proc) fail("no procedure " + procedure);
        Params bound;
        if (GbkText e = db::prepareArguments(*proc, params, bound); !e.empty()) fail(utf8(e).str());
        return bound;
    }

    // A new read-only connection under the backend's settings.
    db::Connection open() const {
        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            fail("cannot open " + path_);
        db::Connection db(raw);
        if (sqlite3_exec(raw, settings_.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(raw));
        return db;
    }

    // Prepares `sql`, binds `bound` by name, steps every row and reads every column.
    Pass select(const std::string& sql, const Params& bound) const {
        const db::Connection db = open();
        sqlite3* raw = db.get();
        db::registerFunctions(raw);  // the like() and space() the procedures' SQL calls
        Pass p;
        const Stamp start = Stamp::now();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(raw));
        db::Statement owned(stmt);
        if (GbkText e = db::bindNamed(stmt, bound); !e.empty()) fail(utf8(e).str());
        const int n = sqlite3_column_count(stmt);
        int rc;
        // Each cell as cheaply as the C API allows: one sqlite3_column_value and the value's own
        // calls, no conversion and no copy (the backend reads the same way and copies the texts).
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++p.rows;
            for (int i = 0; i < n; ++i) {
                sqlite3_value* v = sqlite3_column_value(stmt, i);
                switch (sqlite3_value_type(v)) {
                    case SQLITE_INTEGER:
                        p.checksum += sqlite3_value_int64(v);
                        p.rawBytes += 8;
                        break;
                    case SQLITE_FLOAT:
                        p.checksum += static_cast<long long>(sqlite3_value_double(v));
                        p.rawBytes += 8;
                        break;
                    case SQLITE_TEXT:
                    case SQLITE_BLOB: {
                        const auto* t = static_cast<const unsigned char*>(sqlite3_value_blob(v));
                        const int bytes = sqlite3_value_bytes(v);
                        p.checksum += bytes ? t[0] : 0;
                        // A date-time is stored as text but held as a date: 8 bytes.
                        p.rawBytes += bytes == 19 && t[4] == '-' && t[13] == ':' ? 8 : bytes;
                        break;
                    }
                    default:
                        break;
                }
            }
        }
        if (rc != SQLITE_DONE) fail(sqlite3_errmsg(raw));
        p.time = Span::between(start, Stamp::now());
        return p;
    }

  private:
    std::string path_, settings_;
};

// Reads the whole file once, outside any clock, so that its pages sit in the OS cache whatever a
// larger database read before evicted: the timed runs after it all start warm.
inline void readThrough(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot open " + path);
    std::vector<char> block(1 << 20);
    ssize_t n;
    while ((n = ::read(fd, block.data(), block.size())) > 0) {
    }
    ::close(fd);
    if (n < 0) fail("cannot read " + path);
}

// The database paths: ACP_BENCH_DB50 (about 1,000,000 documents) and ACP_BENCH_DB5 (about 100,000).
inline std::string dbPath(const char* variable) {
    const char* p = std::getenv(variable);
    if (!p || !*p) fail(std::string(variable) + " is not set (bench/run sets it)");
    return p;
}

// The inquiries with every range open over both accounting years.
inline Inquiry payablesAll() {
    return {"w_acp401", "cb_1", [](Window& w) {
                type(w, "djrqbegin", "");
                type(w, "djrqend", "");
            }};
}
inline Inquiry ledgerAll() {
    return {"w_acp402", "st_6", [](Window& w) {
                type(w, "rq1", "2025/01");
                type(w, "rq2", "2026/12");
            }};
}
// The aged payables of every supplier as of the last day of the data.
inline Inquiry agingAll() {
    return {"w_acp404", "st_6", [](Window& w) { type(w, "rq", "2026/12/31"); }};
}
// The reconciliation of every supplier with the payable accounts as of the last day of the data.
inline Inquiry reconciliationAll() {
    return {"w_acp406", "st_6", [](Window& w) { type(w, "rq", "2026/12/31"); }};
}
inline Inquiry balanceAll() {
    return {"w_acp403", "st_6", [](Window& w) {
                type(w, "rq1", "2025/01");
                type(w, "rq2", "2026/12");
            }};
}

}  // namespace acp::bench
