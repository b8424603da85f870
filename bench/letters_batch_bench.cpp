// The balance confirmation letters of every supplier of the demo data (200) written to one PDF, as
// 询证函 does: seconds of the measuring thread per batch, median and spread of the rounds (goal: at
// most 10 s). Each round's PDF must be written whole.
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/result.h"
#include "bench/suite_harness.h"
#include "host/db/sqlite.h"
#include "host/desktop/batch_pdf.h"
#include "host/runtime/text.h"
#include "module/statements/w_acp407.h"

int main(int argc, char** argv) {
    using namespace acp;
    using namespace acp::bench;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto dir =
        std::filesystem::temp_directory_path() / ("acp-letters-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string db = (dir / "demo.sqlite").string(), pdf = (dir / "letters.pdf").string();
    GbkText error;
    if (!writeDemoDatabase(db, 1, error)) fail("cannot write the demo database: " + utf8(error).str());
    long letters = 0;
    Samples seconds;
    {
        Run run(db);
        run.session->gs_company = "华东汽车销售有限公司"_gbk;
        run.presenter.okButton = "st_6";
        auto* statements = dynamic_cast<w_acp407*>(run.session->open("w_acp407"));
        if (!statements) fail("w_acp407 did not open");
        const std::optional<PrintBatch> batch = statements->letterBatch();
        if (!batch) fail("no letters to write");
        letters = batch->count;
        for (int r = 0; r < rounds(); ++r) {
            const double start = cpuNow();
            const FileOutcome outcome = exportBatchPdf(*batch, pdf);
            seconds.add(cpuNow() - start);
            if (!outcome.written()) fail("the letters were not written: " + outcome.detail.str());
        }
    }
    std::filesystem::remove_all(dir);
    result("letters: every supplier to one PDF (s)", seconds, 10.0,
           std::to_string(letters) + " letters in " + seconds.text() + " s");
    return 0;
}
