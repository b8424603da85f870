// The document list's exports: the list of every payable document of the scale-5 database (about
// 90,000 rows) opened as the user opens it, then written to CSV, to XLSX and (where the desktop is
// built) to PDF by turns, each round timed. The workbook deflates its sheet in a thread of its own
// while it writes the next rows, so XLSX / CSV compares the elapsed times from the command to the
// file closed (the CPU time of this thread and of every thread of the process are shown beside
// it); PDF / CSV compares the CPU time of this thread, which runs all of the PDF's work. The PDF is
// the printed report the window's PDF command writes (the preview's layout of the same rows). Goals:
// the XLSX export at most 2x the CSV export's time, the PDF of the print layout at most 10x, and the
// memory while exporting at most 1.2x the list's own: the anonymous resident set above what the
// process held before the list, sampled every millisecond (zlib's allocations count as well as ours).
// Then the list of the scale-50 database (about 1,000,000 rows): its CSV export at most 1.5x a plain
// loop that formats the same cells from the same rows and writes them with fwrite; both files must
// be byte for byte the same.
//
// Databases: ACP_BENCH_DB5 and ACP_BENCH_DB50; bench/run builds and sets them.
#include <malloc.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "bench/resident.h"
#include "bench/suite_harness.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/services/grid_export.h"
#include "host/services/host_window_classes.h"
#include "host/services/w_large.h"

#ifdef ACP_HAVE_DESKTOP
#include "host/desktop/desktop.h"
#endif

namespace acp::bench {
namespace {

// Elapsed seconds, the CPU seconds of this thread and those of every thread of the process.
struct Clocks {
    double wall = 0, thread = 0, process = 0;
    static Clocks now() {
        auto seconds = [](clockid_t clock) {
            timespec t;
            clock_gettime(clock, &t);
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
        };
        return {seconds(CLOCK_MONOTONIC), seconds(CLOCK_THREAD_CPUTIME_ID),
                seconds(CLOCK_PROCESS_CPUTIME_ID)};
    }
};

// How the plain loop writes a column: from the value's own parts, as the column's pattern shows them.
struct PlainColumn {
    int column = 0;
    bool number = false;  // a right-aligned amount: plain digits at `places`
    int places = 0;
    char dateSeparator = 0;  // a date pattern "yyyy?mm?dd"
};

std::vector<PlainColumn> plainColumns(const GridModel& grid) {
    std::vector<PlainColumn> out;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.hidden(c)) continue;
        PlainColumn p{c};
        std::string pattern = grid.pattern(c);
        for (char& ch : pattern) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (pattern.size() == 10 && pattern.rfind("yyyy", 0) == 0 && pattern.substr(5, 2) == "mm" &&
            pattern.substr(8) == "dd" && pattern[4] == pattern[7])
            p.dateSeparator = pattern[4];
        else if (grid.align(c) == Align::Right && pattern.find('0') != std::string::npos) {
            p.number = true;
            const auto point = pattern.find('.');
            p.places = point == std::string::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
        } else if (!pattern.empty() && pattern != "@")
            fail("the plain loop has no form for the pattern " + pattern);
        out.push_back(p);
    }
    return out;
}

// The cheapest way to the same CSV: each row's values straight from the row store, formatted by
// snprintf, texts made UTF-8 and quoted only where they must be, written by fwrite through one
// buffer. The header and totals lines are the grid's (two lines of a hundred thousand).
void plainCsv(const GridModel& grid, const std::vector<PlainColumn>& columns, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) fail("cannot write " + path);
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    std::fwrite("\xEF\xBB\xBF", 1, 3, out);
    auto text = [&](const std::string& gbkText) {
        const std::string t = utf8(gbkText);
        const bool formula = !t.empty() && std::string_view("=+-@\t\r").find(t[0]) != std::string_view::npos;
        if (t.find_first_of(",\"\r\n") == std::string::npos) {
            if (formula) std::fputc('\'', out);
            std::fwrite(t.data(), 1, t.size(), out);
            return;
        }
        std::fputc('"', out);
        if (formula) std::fputc('\'', out);
        for (char ch : t) {
            if (ch == '"') std::fputc('"', out);
            std::fputc(ch, out);
        }
        std::fputc('"', out);
    };
    auto band = [&](std::string (GridModel::*line)(int) const) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) std::fputc(',', out);
            std::string t = utf8((grid.*line)(columns[i].column));
            if (columns[i].number && line != &GridModel::header) std::erase(t, ',');
            std::fwrite(t.data(), 1, t.size(), out);
        }
        std::fwrite("\r\n", 1, 2, out);
    };
    band(&GridModel::header);
    const long n = grid.rowCount();
    char field[48];
    for (long r = 1; r <= n; ++r) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) std::fputc(',', out);
            const PlainColumn& c = columns[i];
            const Value v = grid.value(r, c.column);
            int length = 0;
            if (v.isNull()) {
                continue;
            } else if (v.isDateTime()) {
                const DateTime& d = v.dateTime();
                length = std::snprintf(field, sizeof field, "%04d%c%02d%c%02d", d.year, c.dateSeparator,
                                       d.month, c.dateSeparator, d.day);
            } else if (c.number && v.isDecimal()) {
                const Decimal d = v.decimal().rescaledHalfAwayOrOverflow(c.places);
                const std::int64_t units = d.units(), whole = units / Decimal::kPow10[c.places];
                const std::int64_t part = (units < 0 ? -units : units) % Decimal::kPow10[c.places];
                length = c.places
                             ? std::snprintf(
                                   field, sizeof field, "%s%lld.%0*lld", units < 0 && whole == 0 ? "-" : "",
                                   static_cast<long long>(whole), c.places, static_cast<long long>(part))
                             : std::snprintf(field, sizeof field, "%lld", static_cast<long long>(whole));
            } else if (v.isLong()) {
                length = std::snprintf(field, sizeof field, "%lld", static_cast<long long>(v.integer()));
            } else if (v.isText()) {
                text(v.text());
                continue;
            } else {
                fail("the plain loop has no form for a value of column " + std::to_string(c.column));
            }
            std::fwrite(field, 1, static_cast<std::size_t>(length), out);
        }
        std::fwrite("\r\n", 1, 2, out);
    }
    if (grid.hasSummary()) band(&GridModel::summary);
    if (std::fclose(out) != 0) fail("cannot write " + path);
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace
}  // namespace acp::bench

namespace acp::bench {
namespace {

// The CSV export of the list from memory against the plain loop writing the same bytes, round by
// round on the list of `database`.
void csvAgainstPlainLoop(const std::string& database, const std::filesystem::path& dir) {
    Run run(database);
    InquiryTiming t;
    const DataView& list = dataView(openInquiry(run, payablesAll(), t), "dw_1");
    const std::vector<PlainColumn> columns = plainColumns(list.grid());
    const std::string ours = (dir / "list.csv").string(), bare = (dir / "plain.csv").string();
    Samples csv, plain;
    for (int r = 0; r < rounds(); ++r) {
        double start = cpuNow();
        if (const FileOutcome e = exportGrid(list, ours); !e.written()) fail(utf8(fileMessage(e)).str());
        csv.add(cpuNow() - start);
        start = cpuNow();
        plainCsv(list.grid(), columns, bare);
        plain.add(cpuNow() - start);
        if (contents(ours) != contents(bare)) fail("the plain loop's CSV differs from the export's");
        std::filesystem::remove(ours);
        std::filesystem::remove(bare);
    }
    result("document list export: CSV / a plain fwrite loop of the same texts (" + std::to_string(t.rows) +
               " rows)",
           ratios(csv, plain), 1.5,
           "CSV " + csv.text() + " s; the plain loop " + plain.text() + " s, the same bytes");
}

}  // namespace
}  // namespace acp::bench

int main() {
    using namespace acp;
    using namespace acp::bench;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("acp_bench_exports_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {  // the scale-5 list, closed before the million rows are read
        malloc_trim(0);
        const long long base = anonymousResident();
        Run run(dbPath("ACP_BENCH_DB5"));
        InquiryTiming t;
        Window& w = openInquiry(run, payablesAll(), t);
        DataView& list = dataView(w, "dw_1");
        auto* window = dynamic_cast<w_large*>(&w);
        if (!window) fail("the document list is not a result window");
        std::optional<us_preview_parameter> report;
        {
            Session::EventScope scope(w);
            report = window->previewRecord();
            if (report) modifyForPreview(*run.session, *report);
        }
        if (!report || !report->dw_datawindow_name) fail("the document list has no printed report");
        malloc_trim(0);
        const long long listOwn = anonymousResident() - base;
        Samples csv, csvCpu, xlsx, xlsxCpu, xlsxThreads, pdf, memory;
        std::uintmax_t csvBytes = 0, xlsxBytes = 0, pdfBytes = 0;
        for (int r = 0; r < rounds(); ++r) {
            for (const char* ending : {".csv", ".xlsx"}) {
                const std::string path = (dir / (std::string("list") + ending)).string();
                RssSampler sampler;
                const Clocks start = Clocks::now();
                if (const FileOutcome e = exportGrid(list, path); !e.written())
                    fail(utf8(fileMessage(e)).str());
                const Clocks end = Clocks::now();
                const double seconds = end.wall - start.wall;
                (ending[1] == 'c' ? csvCpu : xlsxCpu).add(end.thread - start.thread);
                if (ending[1] == 'x') xlsxThreads.add(end.process - start.process);
                const long long peak = sampler.stop() + sampler.base() - base;
                (ending[1] == 'c' ? csv : xlsx).add(seconds);
                memory.add(static_cast<double>(peak) / static_cast<double>(listOwn));
                const std::uintmax_t bytes = std::filesystem::file_size(path);
                if (bytes < static_cast<std::uintmax_t>(t.rows)) fail(path + " is too small");
                (ending[1] == 'c' ? csvBytes : xlsxBytes) = bytes;
                std::filesystem::remove(path);
                malloc_trim(0);
            }
#ifdef ACP_HAVE_DESKTOP
            const std::string path = (dir / "list.pdf").string();
            const Clocks pdfStart = Clocks::now();
            if (const FileOutcome e = exportPdf(*report->dw_datawindow_name, path); !e.written())
                fail(utf8(fileMessage(e)).str());
            const Clocks pdfEnd = Clocks::now();
            pdf.add(pdfEnd.thread - pdfStart.thread);
            pdfBytes = std::filesystem::file_size(path);
            std::filesystem::remove(path);
            malloc_trim(0);
#endif
        }
        const std::string rows = std::to_string(t.rows) + " rows";
        result("document list export: XLSX / CSV time (" + rows + ")", ratios(xlsx, csv), 2,
               "CSV " + csv.text() + " s, " + std::to_string(csvBytes / 1000000) + " MB; XLSX " +
                   xlsx.text() + " s, " + std::to_string(xlsxBytes / 1000000) +
                   " MB, elapsed; CPU: this thread's " + xlsxCpu.text() + " s, all threads' " +
                   xlsxThreads.text() + " s");
#ifdef ACP_HAVE_DESKTOP
        result("document list export: PDF / CSV CPU time (" + rows + ")", ratios(pdf, csvCpu), 10,
               "PDF " + pdf.text() + " s, " + std::to_string(pdfBytes / 1000000) + " MB; CSV " +
                   csvCpu.text() + " s, this thread's CPU");
#endif
        result("document list export: resident peak / the list's own", memory, 1.2,
               "the list " + std::to_string(listOwn / 1000000) + " MB; CSV and XLSX, every round");
    }
    csvAgainstPlainLoop(dbPath("ACP_BENCH_DB50"), dir);
    std::filesystem::remove_all(dir);
    return 0;
}
