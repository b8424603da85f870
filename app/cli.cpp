#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/criteria_file.h"
#include "app/database.h"
#include "app/host_setup.h"
#include "app/printable.h"
#include "app/script_session.h"
#include "app/trace_file.h"
#include "host/runtime/version.h"

#ifdef ACP_HAVE_DESKTOP
#include "host/desktop/database_settings.h"
#include "host/desktop/desktop.h"
#include "host/desktop/main_window.h"
#include "host/desktop/presenter.h"
#endif

namespace acp {

namespace {

// Also the status when the lines passed but the state file or the trace could not be written.
constexpr int kFailed = 1;     // a script line failed
constexpr int kCannotRun = 2;  // bad arguments, no database, unreadable files

// Hands back kCannotRun so that callers can write "return error(...)"; a caller that needs another
// status ignores the result.
int error(const Utf8& message) {
    std::cerr << "acp: " << printable(message.str()) << '\n';
    return kCannotRun;
}

// A progress line on stderr that rewrites itself on a terminal, ended by a line break at 100 %;
// elsewhere (logs, ctest) only the final line.
std::function<void(int)> progressLine(const std::string& what) {
    // The closure is mutable because it remembers the last percentage between calls; starting at
    // -1 lets a first 0 through.
    return [what, last = -1, terminal = ::isatty(STDERR_FILENO) == 1](int percent) mutable {
        // On a terminal the calls 0, 0, 1, 100 print three times, each over the one before;
        // elsewhere the same calls print once, at 100.
        if (percent == last || (!terminal && percent < 100)) return;
        last = percent;
        std::cerr << '\r' << what << ": " << percent << '%' << (percent >= 100 ? "\n" : "") << std::flush;
    };
}

// The database named by --db as a SQLite file, the demo database being created when missing.
bool databasePath(const std::string& url, std::string& path) {
    // The reason is printed here, so the caller has nothing left to do but return its status.
    if (Utf8 e = resolveDatabase(url, path, progressLine("creating the demo database")); !e.empty()) {
        error(e);
        return false;
    }
    return true;
}

int runScriptFile(const std::string& scriptFile, const std::string& url, const std::string& traceFile,
                  const std::string& stateFile) {
    std::ifstream in(scriptFile, std::ios::binary);
    if (!in) return error(Utf8("cannot read the script " + scriptFile));
    std::stringstream script;
    script << in.rdbuf();

    TraceFile trace;
    if (!traceFile.empty()) {
        trace = openTraceFile(traceFile);
        if (!trace.stream) return error(trace.error);
    }
    CriteriaFile criteria;
    if (!stateFile.empty())
        if (Utf8 e = criteria.load(stateFile); !e.empty()) return error(e);
    std::string path;
    if (!databasePath(url, path)) return kCannotRun;

    // What the run prints and traces goes out as it happens; nothing of it is kept.
    ScriptRunner runner(&std::cout, trace.stream.get(), false);
    Host host;
    if (Utf8 e = host.prepare(path); !e.empty()) return error(e);
    Session& session = host.start(runner.presenter());
    if (!stateFile.empty()) session.criteriaMemory = &criteria;
    ScriptResult result = runner.run(script.str(), session);
    if (result.exitCode != 0) {
        std::cerr << "acp: " << printableLines(scriptFile + ": " + result.message.str()) << '\n';
        return kFailed;
    }
    if (!criteria.error().empty()) {
        error(criteria.error());
        return kFailed;
    }
    // A trace that lost lines is no trace: the run that wrote it has failed.
    if (trace.stream && !trace.stream->flush()) {
        std::cerr << "acp: cannot write the trace " << printable(traceFile)
                  << ": a write failed, lines are missing\n";
        return kFailed;
    }
    return 0;
}

// Words filled into lines of at most `width` characters.
std::string wrapped(const std::string& text, std::size_t width) {
    std::istringstream words(text);
    std::string out, line, word;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

// What a script line can be, from the runner's own list of actions and checks.
std::string scriptLinesHelp() {
    std::string actions, checks;
    for (const std::string& usage : ScriptRunner::actionUsages()) {
        std::istringstream words(usage);
        std::string name, second;
        words >> name >> second;
        if (name == "expect")
            checks += (checks.empty() ? "" : "|") + second;
        else
            actions += (actions.empty() ? "" : ", ") + name;
    }
    return wrapped("A line is an action (" + actions + ") or a check (expect " + checks +
                       "); # starts a comment. Exit status: 0 every line ran, 1 a line failed, 2 the "
                       "script could not run.",
                   100);
}

int writeDemo(const std::string& path, int scale, bool faults, bool replace) {
    if (Utf8 e = createDemoDatabase(path, scale, progressLine("writing " + path), faults, replace);
        !e.empty()) {
        std::cerr << "acp: " << printableLines(e.str()) << '\n';
        return kCannotRun;
    }
    return 0;
}

#ifdef ACP_HAVE_DESKTOP
// A host over the database `url` names, resolved as --db is; null and `error` when it cannot open.
std::unique_ptr<Host> openHost(const std::string& url, Utf8& error,
                               const std::function<void(int percent)>& progress = {}) {
    std::string path;
    if (error = resolveDatabase(url, path, progress); !error.empty()) return nullptr;
    auto host = std::make_unique<Host>();
    if (error = host->prepare(path); !error.empty()) return nullptr;
    return host;
}
#endif

int openDesktop([[maybe_unused]] int argc, [[maybe_unused]] char** argv,
                [[maybe_unused]] const std::string& url) {
#ifdef ACP_HAVE_DESKTOP
    // Without a display nothing is opened, so the demo database is not written for nothing.
    if (reportMissingDisplay()) return kCannotRun;
    // --db names the database for this run; otherwise the one the user last opened on the desktop,
    // and the demo database when that one cannot be opened any more (moved, deleted, unreachable).
    std::string named = url.empty() ? rememberedDatabase() : url;
    Utf8 e;
    std::unique_ptr<Host> host = openHost(named, e, progressLine("creating the demo database"));
    if (!host) {
        if (!url.empty() || named.empty()) return error(e);
        std::cerr << "acp: " << e << "; the demo database opens instead\n";
        named.clear();
        host = openHost(named, e, progressLine("creating the demo database"));
        if (!host) return error(e);
    }
    return runDesktop(
        argc, argv, [&host](Presenter& presenter) -> Session& { return host->start(presenter); },
        [&host, named](MainWindow& main, DesktopPresenter& presenter) {
            main.database = named;
            if (!host->warning().empty()) presenter.tell(host->warning());
            // Another database: a new host over it, then the windows of the old one close and its
            // session goes.
            main.onOpenDatabase = [&host, &presenter](const std::string& next) -> Utf8 {
                Utf8 failure;
                std::unique_ptr<Host> opened = openHost(next, failure);
                if (!opened) return failure;
                presenter.closeAllWindows();
                presenter.setSession(&opened->start(presenter));
                host = std::move(opened);
                if (!host->warning().empty()) presenter.tell(host->warning());
                return {};
            };
        });
#else
    return error(Utf8("the desktop is not built in this build; use acp run --script FILE"));
#endif
}

}  // namespace

int runCli(int argc, char** argv) {
    CLI::App app{"acp: accounts-payable inquiries. Without a command it opens the desktop."};
    // Every complaint about the arguments begins as the program's others do.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return "acp: " + printable(e.what()) + "; run with --help for the options\n";
    });
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", "acp " + versionText(), "print the version and exit");
    std::string desktopDb;
    app.add_option("--db", desktopDb,
                   "database for the desktop, for this run: PATH, sqlite:PATH or "
                   "tds://USER@HOST[:PORT]/DATABASE (password from ACP_DB_PASSWORD; default: the one "
                   "last opened with 打开数据库…, else the demo database)")
        ->type_name("URL");
    app.footer(R"(Examples:
  acp                                   the desktop on the database last opened with 打开数据库…,
                                        else on the demo database (made on first use)
  acp --db ledger.sqlite                the desktop on a SQLite file
  acp --db tds://clerk@db.example.com/accounts
                                        the desktop on a server, password in ACP_DB_PASSWORD
  acp run --script balance.acp          a script of user actions, without a display
  acp demo-db demo.sqlite               write the demo database
  acp --version                         the version and the commit it was built from

Environment: ACP_DB_PASSWORD (the server's password), ACP_DB_LOGIN_TIMEOUT and ACP_DB_QUERY_TIMEOUT
(seconds, 10 and 60), ACP_DB_ENCRYPT=request (allow a server without encryption), ACP_COMPANY_NAME (our
company's name on the balance confirmation letters), XDG_DATA_HOME (where
the demo database is kept: $XDG_DATA_HOME/acp/demo.sqlite, else ~/.local/share/acp/demo.sqlite).
`acp COMMAND --help` shows a command's options; `man acp` is the manual.)");

    auto* run =
        app.add_subcommand("run", "drive the windows from a script of user actions, without a display");
    std::string script, runDb, trace, state;
    run->add_option("--script", script, "the script (UTF-8, one action a line)")
        ->required()
        ->type_name("FILE");
    run->add_option("--db", runDb,
                    "database: PATH, sqlite:PATH or tds://USER@HOST[:PORT]/DATABASE "
                    "(password from ACP_DB_PASSWORD; default: the demo database)")
        ->type_name("URL");
    run->add_option("--trace", trace, "write the trace as JSON lines to this file")->type_name("FILE");
    run->add_option(
           "--state", state,
           "keep the criteria confirmed in the dialogs in this file (JSON), for their 上次条件 button")
        ->type_name("FILE");
    run->footer(R"(Examples:
  acp run --script balance.acp                      on the demo database
  acp run --script balance.acp --db ledger.sqlite   on a SQLite file
  acp run --script balance.acp --db tds://clerk@db.example.com:1433/accounts
  acp run --script balance.acp --trace balance.jsonl
                                                    every event as a JSON line
  acp run --script again.acp --state criteria.json  上次条件 fills in what the last run confirmed

)" + scriptLinesHelp());

    auto* demo = app.add_subcommand("demo-db", "write the demo database");
    std::string demoPath;
    int scale = 1;
    demo->add_option("PATH", demoPath, "the SQLite file to write")->required()->type_name("FILE");
    demo->add_option("--scale", scale, "size: scale 1 is about 200 suppliers and 20,000 documents")
        ->check(CLI::Range(1, 1000));
    bool faults = false;
    demo->add_flag(
        "--faults", faults,
        "plant a few faults for the consistency report (数据核对): balances, settlements, a voucher "
        "and a supplier that do not agree");
    bool replace = false;
    demo->add_flag("--force", replace,
                   "replace the file if it exists (only a regular file is ever replaced)");
    demo->footer(R"(Examples:
  acp demo-db demo.sqlite               about 200 suppliers and 20,000 documents
  acp demo-db large.sqlite --scale 50   about 10,000 suppliers and 1,000,000 documents
  acp demo-db faults.sqlite --faults    the same data with faults for w_acp405 to find
  acp demo-db demo.sqlite --force       write it anew over an existing demo.sqlite)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ExtrasError&) {
        // Not repeated: an unexpected argument may be a password typed after an option that does not exist.
        return error(Utf8("unexpected arguments; run with --help for the options"));
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : kCannotRun;
    }
    if (*run) return runScriptFile(script, runDb, trace, state);
    if (*demo) return writeDemo(demoPath, scale, faults, replace);
    return openDesktop(argc, argv, desktopDb);
}

}  // namespace acp
