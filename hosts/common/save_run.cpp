#include "hosts/common/save_run.h"

#include <cstdint>
#include <vector>

#include "hosts/common/picture_file.h"
#include "recorder/run_csv.h"

int save_next_run(std::string& name) {
    name.clear();
    std::vector<uint8_t> bytes;
    run_csv_bytes(bytes);
    return write_file_next_free(runNamePrefix, runNameSuffix, bytes, name);
}
