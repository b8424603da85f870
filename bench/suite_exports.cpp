// The document list's exports: the list of every payable document of the scale-5 database (about
// 90,000 rows) opened as the user opens it, then written to CSV and to XLSX by turns, each round
// timed (CPU time of this thread, which also runs the workbook writer and its compression; neither
// starts a thread of its own). Goals:
// the XLSX export at most 2x the CSV export's time, and the memory while exporting at most 1.2x the
// list's own: the anonymous resident set above what the process held before the list, sampled every
// millisecond (zlib's allocations count as well as ours).
//
// Database: ACP_BENCH_DB5; bench/run builds and sets it.
#include <malloc.h>
#include <unistd.h>

#include <filesystem>

#include "bench/resident.h"
#include "bench/suite_harness.h"
#include "host/services/grid_export.h"

int main() {
    using namespace acp;
    using namespace acp::bench;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("acp_bench_exports_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    malloc_trim(0);
    const long long base = anonymousResident();
    Run run(dbPath("ACP_BENCH_DB5"));
    InquiryTiming t;
    Window& w = openInquiry(run, payablesAll(), t);
    const DataView& list = dataView(w, "dw_1");
    malloc_trim(0);
    const long long listOwn = anonymousResident() - base;
    Samples csv, xlsx, memory;
    std::uintmax_t csvBytes = 0, xlsxBytes = 0;
    for (int r = 0; r < rounds(); ++r)
        for (const char* ending : {".csv", ".xlsx"}) {
            const std::string path = (dir / (std::string("list") + ending)).string();
            RssSampler sampler;
            const double start = cpuNow();
            if (const FileOutcome e = exportGrid(list, path); !e.written()) fail(utf8(fileMessage(e)).str());
            const double seconds = cpuNow() - start;
            const long long peak = sampler.stop() + sampler.base() - base;
            (ending[1] == 'c' ? csv : xlsx).add(seconds);
            memory.add(static_cast<double>(peak) / static_cast<double>(listOwn));
            const std::uintmax_t bytes = std::filesystem::file_size(path);
            if (bytes < static_cast<std::uintmax_t>(t.rows)) fail(path + " is too small");
            (ending[1] == 'c' ? csvBytes : xlsxBytes) = bytes;
            std::filesystem::remove(path);
            malloc_trim(0);
        }
    std::filesystem::remove_all(dir);
    result("document list export: XLSX / CSV time (" + std::to_string(t.rows) + " rows)", ratios(xlsx, csv),
           2,
           "CSV " + csv.text() + " s, " + std::to_string(csvBytes / 1000000) + " MB; XLSX " + xlsx.text() +
               " s, " + std::to_string(xlsxBytes / 1000000) + " MB");
    result("document list export: resident peak / the list's own", memory, 1.2,
           "the list " + std::to_string(listOwn / 1000000) + " MB; both formats, every round");
    return 0;
}
