/*
 * Turns the option's argument into a definition and hands it to define_user_agent_as_typed. A file
 * is opened only when the argument is no preset word; read_small_file then bounds its size, and
 * parse_user_agent_file splits it into lines and has parse_value check each number. The first
 * failure leaves one message in error and stops the rest, and the half-filled definition is a
 * local that is dropped.
 */
#include "hosts/common/user_agent_option.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "menus/user_agent_preset.h"

namespace {

constexpr size_t largestFile = 4096;

// One index runs through valueKeys, lowest, highest and definition.values, so a change of order
// here must be made in all of them.
const char* const valueKeys[userAgentValueCount] = {"mac", "blood/gas", "brain/blood",
                                                    "muscle/blood", "fat/blood"};
constexpr double lowest[userAgentValueCount] = {0.1, 0.1, 0.1, 0.1, 0.1};
constexpr double highest[userAgentValueCount] = {15, 15, 5, 5, 99.9};

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads the file whole (at most largestFile bytes); false with the cause in error.
bool read_small_file(const char* path, std::string& content, std::string& error) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        // errno is copied at once, since the string building below may change it.
        const int cause = errno;
        error = std::string("cannot read the user agent file ") + path + ": " +
                std::strerror(cause);
        if (cause == ENOENT) error += " (or give sevoflurane or desflurane)";
        return false;
    }
    // One byte above the limit: a read of 4097 bytes proves the file too long without reading the
    // rest, while exactly 4096 still passes.
    char buffer[largestFile + 1];
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = std::string("cannot read the user agent file ") + path;
        return false;
    }
    if (got > largestFile) {
        error = std::string(path) + ": not a user agent file (longer than 4096 bytes)";
        return false;
    }
    content.assign(buffer, got);
    return true;
}

bool parse_value(const std::string& text, int index, double& value) {
    // strtod by itself would also take signs, exponents, hex, leading spaces and "inf"; only
    // digits and points get through to it.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod stops early on "1.2.3" and converts nothing of ".", so both leave end short of the
    // terminator. A very long run of digits overflows to infinity and is refused too.
    if (*end != '\0' || !std::isfinite(value)) return false;
    // Within the limits, with no more decimals than the editor shows.
    if (value < lowest[index] - 1e-9 || value > highest[index] + 1e-9) return false;
    // The tolerance absorbs binary rounding, as 2.05 has no exact double. 2.055 gives 205.5, half
    // a unit from a whole number, and fails.
    return std::fabs(value * 100 - std::round(value * 100)) < 1e-6;
}

bool parse_user_agent_file(const std::string& path, const std::string& content,
                           UserAgentDefinition& definition, std::string& error) {
    bool seen[userAgentValueCount + 1] = {}; // the values, then the name
    size_t at = 0;
    int lineNumber = 0;
    while (at < content.size()) {
        size_t end = content.find('\n', at);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(at, end - at);
        // Without a final newline, end is the content's size and at goes one past it, which ends
        // the loop.
        at = end + 1;
        ++lineNumber;
        // Done before the control character check, so files with CR LF line ends pass while a CR
        // elsewhere is refused.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        // Runs before comment lines are skipped, so they must be plain ASCII too. The casts matter
        // where char is signed: a byte such as 0xE9 would be negative and be reported as a control
        // character.
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 32 && c != '\t') {
                error = where + "a control character";
                return false;
            } else if (static_cast<unsigned char>(c) > 126) {
                error = where + "only ASCII text is read";
                return false;
            }
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find_first_of(" \t");
        // For a key standing alone, space is npos and substr takes the whole line; rest is then
        // empty and is refused below, as a name or as a number.
        const std::string key = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : trimmed(line.substr(space));
        int index = -1;
        for (int i = 0; i < userAgentValueCount; ++i)
            if (key == valueKeys[i]) index = i;
        if (key == "name") index = userAgentValueCount;
        if (index < 0) {
            error = where + "unknown setting '" + key +
                    "' (name, mac, blood/gas, brain/blood, muscle/blood, fat/blood)";
            return false;
        }
        if (seen[index]) {
            error = where + key + " given twice";
            return false;
        }
        seen[index] = true;
        if (index == userAgentValueCount) {
            // A length below the array's size leaves room for the terminating zero, so the copy
            // cuts nothing off.
            if (rest.empty() || rest.size() >= sizeof definition.name) {
                error = where + "the name must have 1 to 19 characters";
                return false;
            }
            std::snprintf(definition.name, sizeof definition.name, "%s", rest.c_str());
            continue;
        }
        if (!parse_value(rest, index, definition.values[index])) {
            char limits[64] = {};
            std::snprintf(limits, sizeof limits, "%.2f to %.2f", lowest[index], highest[index]);
            error = where + key + " must be a number from " + limits + " with two decimals at most";
            return false;
        }
    }
    // Reports the first missing setting in the order of valueKeys, with the name last.
    for (int i = 0; i <= userAgentValueCount; ++i)
        if (!seen[i]) {
            error = path + ": no " + (i == userAgentValueCount ? "name" : valueKeys[i]) + " line";
            return false;
        }
    return true;
}

} // namespace

bool is_user_agent_preset(const char* word) {
    UserAgentDefinition definition;
    return user_agent_preset(word, definition);
}

bool define_user_agent_from_argument(const char* argument, std::string& error) {
    UserAgentDefinition definition;
    const bool preset = user_agent_preset(argument, definition);
    if (!preset) {
        std::string content;
        if (!read_small_file(argument, content, error)) return false;
        if (!parse_user_agent_file(argument, content, definition, error)) return false;
    }
    int16_t failedRow = 0;
    if (!define_user_agent_as_typed(definition, failedRow)) {
        char value[32] = {};
        // failedRow counts from 1, so row 3 is index 2, brain/blood.
        std::snprintf(value, sizeof value, "%.2f", definition.values[failedRow - 1]);
        error = std::string(argument) + ": " + valueKeys[failedRow - 1] + " " + value +
                " is not reached by the editor's steps from Isoflurane";
        return false;
    }
    return true;
}
