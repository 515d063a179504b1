/*
 * Builds the whole CSV in memory before a free name is sought, so running out of memory there
 * leaves no file behind.
 */
#include "hosts/common/save_run.h"

#include <cerrno>
#include <cstdint>
#include <new>
#include <vector>

#include "hosts/common/picture_file.h"
#include "recorder/run_csv.h"

int save_next_run(const RunCsvSource& source, std::string& name) {
    name.clear();
    std::vector<uint8_t> bytes;
    try {
        run_csv_bytes_of(source, bytes);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    return write_file_next_free(runNamePrefix, runNameSuffix, bytes, name);
}
