// The body model's part of the run: what a sample keeps of it and the CSV columns that follow
// the classic ones when it runs (model, system, fresh gas flow; each series' dial, delivered
// fraction and liquid agent used).
#pragma once

#include <string>

#include "recorder/recorder.h"
#include "recorder/run_csv.h"

void take_body_values(RunBody& body);
// Both append nothing when the classic model runs, so its files keep their columns.
void append_body_header(const RunCsvLayout& layout, std::string& out);
void append_body_row(const RunCsvLayout& layout, const RunSample& sample, std::string& out);
