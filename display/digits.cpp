#include "display/digits.h"

#include <cstdio>
#include <cstring>

#include "display/graphics.h"
#include "platform/platform.h"
#include "shell/exit.h"

uint8_t* digitImages = nullptr;
uint32_t digitImagesBytes = 0;
uint8_t* digitScratch = nullptr;

void load_digit_images() {
    digitScratch = static_cast<uint8_t*>(dos_alloc(digitImageBytes));
    if (!digitScratch) program_exit(exitBadDigitFile);
    digitImages = read_whole_file("test.tst", digitFileBytes, &digitImagesBytes);
}

uint8_t* read_whole_file(const char* name, uint32_t minimumBytes, uint32_t* lengthBytes) {
    FILE* file = dos_open_data_file(name);
    if (!file) program_exit(exitBadDigitFile);
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    // A length whose low 16 bits fall short is refused as well: 16-bit file services would
    // see such a file as too short, so it must not work here either.
    const bool tooShort = length < 0 || static_cast<unsigned long>(length) < minimumBytes ||
                          (static_cast<unsigned long>(length) & 0xFFFFu) < minimumBytes;
    // One byte read first, so that a directory or an unreadable file ends as a missing one
    // before its claimed length is allocated.
    const bool unreadable = tooShort || std::fseek(file, 0, SEEK_SET) != 0 ||
                            std::fgetc(file) == EOF || std::fseek(file, 0, SEEK_SET) != 0;
    if (unreadable) {
        std::fclose(file);
        program_exit(exitBadDigitFile);
    }
    const size_t bytes = static_cast<size_t>(length) < readFileLimitBytes
                             ? static_cast<size_t>(length)
                             : static_cast<size_t>(readFileLimitBytes);
    uint8_t* buffer = static_cast<uint8_t*>(dos_alloc(bytes > 0 ? bytes : 1));
    if (!buffer) {
        std::fclose(file);
        program_exit(exitNoDigitContents);
    }
    const size_t got = std::fread(buffer, 1, bytes, file);
    std::fclose(file);
    if (got < minimumBytes) program_exit(exitBadDigitFile);
    // Bytes the read did not deliver are zero rather than whatever the allocation held.
    if (got < bytes) std::memset(buffer + got, 0, bytes - got);
    if (lengthBytes) *lengthBytes = static_cast<uint32_t>(bytes);
    return buffer;
}

void draw_number(int16_t x, int16_t y, uint16_t value) {
    char text[8] = {};
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    int left = x;
    for (const char* p = text; *p; ++p) {
        const uint32_t offset = static_cast<uint32_t>(*p - '0') * digitImageBytes;
        // Without a loaded file nothing is drawn; the image never comes from beyond the buffer.
        if (!digitImages || !digitScratch || offset + digitImageBytes > digitImagesBytes) return;
        std::memcpy(digitScratch, digitImages + offset, digitImageBytes);
        put_image(left, y, digitScratch, putReplace);
        left += 8;
    }
}
