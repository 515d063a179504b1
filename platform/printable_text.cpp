/*
 * Copies text into a short quotable form, one character at a time. Bytes from 0x80 go through a
 * strict UTF-8 check; a sequence that passes is copied whole, while a failing byte is escaped
 * alone and the scan resumes at the next one.
 */
#include "platform/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the UTF-8 sequence at text[at], or 0 where none begins: a lead byte, then the
// continuation bytes it asks for, shortest form only, no surrogates, nothing past U+10FFFF.
size_t utf8_sequence_length(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    size_t length = 0;
    uint32_t lowest = 0;
    // 0xC0 and 0xC1 could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    // Tested before the loop reads on, so a sequence cut off at the end stays in bounds.
    if (at + length > text.size()) return 0;
    // Length 3 gives mask 0x0F: E2 82 AC goes 0x2, 0x82, 0x20AC.
    uint32_t codePoint = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // E0 80 80 decodes to 0, below 0x800, and is refused.
    return codePoint < lowest || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

} // namespace

std::string printable_text(const std::string& text) {
    std::string shown;
    size_t at = 0;
    size_t characters = 0;
    while (at < text.size() && characters < printableCharacters) {
        const uint8_t byte = static_cast<uint8_t>(text[at]);
        const size_t sequence = byte >= 0x80 ? utf8_sequence_length(text, at) : 0;
        if (sequence > 0) {
            shown.append(text, at, sequence);
            at += sequence;
        } else {
            if (byte == '\\') {
                shown += "\\\\";
            } else if (byte < 0x20 || byte >= 0x7F) {
                char escaped[8] = {};
                std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
                shown += escaped;
            } else {
                shown += static_cast<char>(byte);
            }
            ++at;
        }
        // Counts source characters, not output: 80 NULs print as 320.
        ++characters;
    }
    if (at < text.size()) shown += "... (" + std::to_string(text.size()) + " bytes in all)";
    return shown;
}
