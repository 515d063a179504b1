// The page's "Save run (CSV)": the run recorded so far handed to the browser as a download, one
// line at a time, so that a long run never needs a second copy in the module's fixed memory.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "recorder/recorder.h"
#include "recorder/run_csv.h"

EM_JS(void, web_run_begin, (), { Module.vaporaRunLines = []; });

EM_JS(void, web_run_line, (const char* line), { Module.vaporaRunLines.push(UTF8ToString(line)); });

EM_JS(void, web_run_download, (const char* name), {
    var blob = new Blob(Module.vaporaRunLines, {type : "text/csv"});
    Module.vaporaRunLines = null;
    Module.vaporaDownload(blob, UTF8ToString(name));
});

namespace {
int savedRuns = 0; // downloads so far on this page, for the names
} // namespace

// Called by the page's button. Returns the number of rows saved, 0 when nothing is recorded yet.
extern "C" EMSCRIPTEN_KEEPALIVE int vapora_save_run() {
    if (runRecord.count == 0) return 0;
    const RunCsvLayout layout = run_csv_layout();
    std::string line;
    web_run_begin();
    append_run_csv_header(layout, line);
    web_run_line(line.c_str());
    for (int i = 0; i < runRecord.count; ++i) {
        append_run_csv_row(layout, i, line);
        web_run_line(line.c_str());
    }
    char name[32] = {};
    std::snprintf(name, sizeof name, "vapora-run-%03d.csv", savedRuns++);
    web_run_download(name);
    return runRecord.count;
}
