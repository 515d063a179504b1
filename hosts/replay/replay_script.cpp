/*
 * Turns the text of a replay script into ReplayCommand values. parse_replay_script cuts the text
 * into lines and hands each to parse_replay_line, which looks the first word up in commandTable,
 * checks the argument count against the table and passes the arguments to parse_arguments; the
 * text of type takes its own path because its spacing matters. A failing helper returns false, and
 * parse_replay_line puts the command's name in front of the message. Start-up lines at the head of
 * the script go into fields of ReplayScript, the other commands from the resume line on into its
 * list, in file order.
 */
#include "hosts/replay/replay_script.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/key_names.h"
#include "platform/printable_text.h"

// ---- script lines ---------------------------------------------------------------------------

namespace {

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // The cast matters: isspace takes only the values of unsigned char or EOF, and a plain
        // char above 0x7F may be negative.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size()) break;
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A decimal number, or with allowHex a 0x-prefixed hexadecimal one, within 0..highest.
bool parse_number(const std::string& text, bool allowHex, int64_t highest, int64_t& value) {
    // Digits only: a sign, a space or an empty text is refused, and value is left alone on
    // failure. A bare "0x" is read as decimal and fails at the x.
    int base = 10;
    size_t start = 0;
    if (allowHex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    if (start >= text.size()) return false;
    int64_t result = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const char ch = text[i];
        int digit = 0;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else
            return false;
        // 0xFE goes 15, then 15 * 16 + 14 = 254. Testing the limit after each digit and not once
        // at the end keeps the product from overflowing, however long the text is.
        result = result * base + digit;
        if (result > highest) return false;
    }
    value = result;
    return true;
}

bool parse_page(const std::string& text, int& page) {
    if (text == "0")
        page = 0;
    else if (text == "1")
        page = 1;
    else if (text == "visual")
        page = replayVisualPage;
    else
        return false;
    return true;
}

// "H:MM:SS" with one to three digits of hours (up to 255, where the readout wraps).
bool parse_clock(const std::string& text, int32_t& seconds) {
    const size_t first = text.find(':');
    if (first == std::string::npos || first == 0 || first > 3) return false;
    // 1:02:03 has first = 1, length 7 and its second colon at index 4. The length is tested before
    // text[first + 3] is read, so that the index exists.
    if (text.size() != first + 6 || text[first + 3] != ':') return false;
    int64_t hours = 0, minutes = 0, secs = 0;
    if (!parse_number(text.substr(0, first), false, 255, hours)) return false;
    if (!parse_number(text.substr(first + 1, 2), false, 59, minutes)) return false;
    if (!parse_number(text.substr(first + 4, 2), false, 59, secs)) return false;
    seconds = static_cast<int32_t>(hours * 3600 + minutes * 60 + secs);
    return true;
}

// A file name goes to the system as a C string: one with a NUL byte in it would name another
// file, so it is refused.
bool take_file_name(const std::string& name, ReplayCommand& command, std::string& message) {
    if (name.find('\0') != std::string::npos) {
        message = "FILE '" + printable_text(name) + "' holds a NUL byte";
        return false;
    }
    command.text = name;
    return true;
}

bool is_comment(const std::string& word) {
    return !word.empty() && word[0] == '#';
}

// The commands and how many arguments each takes (type is the rest of its line instead).
struct CommandSyntax {
    const char* name;
    ReplayCommandKind kind;
    // Both bounds are inclusive. parse_arguments relies on them when it indexes args without
    // looking at the size.
    size_t lowestArgs;
    size_t highestArgs;
    const char* usage; // the message when the count is wrong
};

constexpr size_t anyCount = SIZE_MAX;

// find_command returns the first match, so a name must appear once. A new command needs a row here
// and a case in parse_arguments. The bounds of type play no part, as parse_replay_line sends it to
// parse_type_text without counting words.
constexpr CommandSyntax commandTable[] = {
    {"key", ReplayCommandKind::key, 1, 2, "expects NAME [COUNT]"},
    {"type", ReplayCommandKind::type, 0, 0, "no text to type"},
    {"wait", ReplayCommandKind::wait, 1, 1, "expects MS"},
    {"wait-clock", ReplayCommandKind::waitClock, 1, 1, "expects HH:MM:SS (hours 0 to 255)"},
    {"shot", ReplayCommandKind::shot, 2, 2, "expects PAGE FILE"},
    {"shot43", ReplayCommandKind::shot43, 2, 2, "expects PAGE FILE"},
    {"csv", ReplayCommandKind::csv, 1, 1, "expects FILE"},
    {"screen", ReplayCommandKind::screen, 1, 1, "expects PAGE"},
    {"colours", ReplayCommandKind::colours, 1, 1, "expects PAGE"},
    {"state", ReplayCommandKind::state, 0, 0, "takes no arguments"},
    {"machine", ReplayCommandKind::machine, 1, anyCount, "expects KEY=VALUE ..."},
    {"fail-alloc", ReplayCommandKind::failAlloc, 1, 1,
     "expects N, the allocation from now on that fails (1 = the next one)"},
    {"model", ReplayCommandKind::model, 1, 1, "expects body or classic"},
};

const CommandSyntax* find_command(const std::string& name) {
    for (const CommandSyntax& syntax : commandTable)
        if (name == syntax.name) return &syntax;
    return nullptr;
}

// Everything after the one space that follows the command is typed, '#' included.
bool parse_type_text(const std::string& line, ReplayCommand& command, std::string& message) {
    const size_t at = line.find("type");
    // Four letters and one space: in "type ab" the text starts at 5 and is "ab". Further spaces
    // belong to the text, while a tab in place of the first space is refused.
    const size_t textStart = at + 5;
    // The first test catches a line that ends right after the command before line[at + 4] is
    // looked at; the last one catches a line that ends after the space.
    if (textStart > line.size() || line[at + 4] != ' ' || textStart == line.size()) {
        message = "no text to type";
        return false;
    }
    command.text = line.substr(textStart);
    for (char ch : command.text) {
        // The key word is thrown away: the loop only checks that each character has one, so a bad
        // character already fails the line here.
        uint16_t word = 0;
        if (!key_word_for_char(ch, word)) {
            message = "only printable ASCII characters can be typed";
            return false;
        }
    }
    return true;
}

// One KEY=VALUE of a machine line.
bool parse_machine_setting(const std::string& arg, ReplayCommand& command, std::string& message) {
    // Only the first '=' splits. An argument without one gets an empty value, which each of the
    // three known keys refuses with its own message.
    const size_t eq = arg.find('=');
    const std::string key = eq == std::string::npos ? arg : arg.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : arg.substr(eq + 1);
    int64_t number = 0;
    if (key == "model") {
        if (!parse_number(value, true, 0xFF, number)) {
            message = "model must be a byte, e.g. model=0xFE";
            return false;
        }
        // The flag records that the setting was given, so that parse_replay_script can keep the
        // default of one that was not. A key repeated on the line takes its last value.
        command.setsModel = true;
        command.modelByte = static_cast<uint8_t>(number);
    } else if (key == "coprocessor") {
        if (value != "0" && value != "1") {
            message = "coprocessor must be 0 or 1";
            return false;
        }
        command.setsCoprocessor = true;
        command.coprocessor = value == "1";
    } else if (key == "speedcount") {
        if (!parse_number(value, false, 65535, number)) {
            message = "speedcount must be a number from 0 to 65535";
            return false;
        }
        command.setsSpeedCount = true;
        command.speedCount = static_cast<uint16_t>(number);
    } else {
        message = "unknown setting '" + printable_text(arg) + "' (model, coprocessor, speedcount)";
        return false;
    }
    return true;
}

// The arguments of every command but type, already counted against its table entry.
bool parse_arguments(const CommandSyntax& syntax, const std::vector<std::string>& args,
                     ReplayCommand& command, std::string& message) {
    int64_t number = 0;
    switch (syntax.kind) {
    case ReplayCommandKind::key:
        if (!key_word_for_name(args[0], command.keyWord)) {
            message = "unknown key name '" + printable_text(args[0]) + "'";
            return false;
        }
        if (args.size() == 2) {
            // parse_number already refuses a sign, so the second test is there for 0. Without a
            // COUNT, keyCount stays at its default of 1.
            if (!parse_number(args[1], false, 1000000, number) || number < 1) {
                message = "COUNT must be a whole number from 1 to 1000000";
                return false;
            }
            command.keyCount = static_cast<int>(number);
        }
        return true;
    case ReplayCommandKind::wait:
        if (!parse_number(args[0], false, int64_t{1} << 40, number)) {
            message = "MS must be a whole number of milliseconds";
            return false;
        }
        command.waitMs = number;
        return true;
    case ReplayCommandKind::waitClock:
        // Set in advance for the case that parse_clock fails; on success parse_replay_line does
        // not read it.
        message = syntax.usage;
        return parse_clock(args[0], command.clockSeconds);
    case ReplayCommandKind::shot:
    case ReplayCommandKind::shot43:
    case ReplayCommandKind::screen:
    case ReplayCommandKind::colours:
        if (!parse_page(args[0], command.page)) {
            message = "PAGE must be 0, 1 or visual";
            return false;
        }
        // screen and colours share the page check but have one argument, so args[1] may be read
        // only for the two shot commands.
        if (syntax.kind == ReplayCommandKind::shot || syntax.kind == ReplayCommandKind::shot43)
            return take_file_name(args[1], command, message);
        return true;
    case ReplayCommandKind::csv:
        return take_file_name(args[0], command, message);
    case ReplayCommandKind::machine:
        for (const std::string& arg : args)
            if (!parse_machine_setting(arg, command, message)) return false;
        return true;
    case ReplayCommandKind::failAlloc:
        message = syntax.usage;
        // Refusing 0 leaves it free to mean, in startFailNth, that no allocation is planned to
        // fail.
        if (!parse_number(args[0], false, 1000000000, number) || number < 1) return false;
        command.failNth = static_cast<int>(number);
        return true;
    case ReplayCommandKind::model:
        if (args[0] != "body" && args[0] != "classic") {
            message = syntax.usage;
            return false;
        }
        command.text = args[0];
        return true;
    case ReplayCommandKind::type:
    case ReplayCommandKind::state:
        return true;
    }
    return true;
}

} // namespace

ReplayParse parse_replay_line(const std::string& line, int lineNumber, ReplayCommand& command,
                              std::string& error) {
    // A fresh command keeps values of an earlier line out when the caller reuses the object. After
    // an error it may be partly filled.
    command = ReplayCommand{};
    command.lineNumber = lineNumber;
    const std::vector<std::string> words = split_words(line);
    if (words.empty() || is_comment(words[0])) return ReplayParse::blank;
    const std::string& name = words[0];
    const CommandSyntax* syntax = find_command(name);
    if (!syntax) {
        error = "unknown command '" + printable_text(name) + "'";
        return ReplayParse::error;
    }
    command.kind = syntax->kind;

    std::string message;
    bool parsed = false;
    if (syntax->kind == ReplayCommandKind::type) {
        parsed = parse_type_text(line, command, message);
    } else {
        // The arguments: the words up to a comment; the key name of `key` is always one.
        std::vector<std::string> args;
        for (size_t i = 1; i < words.size(); ++i) {
            // "wait 5 # pause" has the one argument 5. A file name that begins with '#' is taken
            // for a comment too, but a#b.png is an ordinary word.
            const bool keyName = syntax->kind == ReplayCommandKind::key && i == 1;
            if (!keyName && is_comment(words[i])) break;
            args.push_back(words[i]);
        }
        if (args.size() < syntax->lowestArgs || args.size() > syntax->highestArgs)
            message = syntax->usage;
        else
            parsed = parse_arguments(*syntax, args, command, message);
    }
    if (parsed) return ReplayParse::command;
    error = name + ": " + message;
    return ReplayParse::error;
}

bool parse_replay_script(const std::string& content, int resumeLine, ReplayScript& script,
                         ReplayScriptError& error) {
    bool leading = true; // machine, fail-alloc and model lines before any other command
    int lineNumber = 0;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        // Stepping past the newline means that one at the very end of the content opens no further
        // line.
        start = end + 1;
        ++lineNumber;
        // Takes off the CR of a CRLF line end. split_words would treat it as white space, but type
        // would take it as part of its text.
        if (!line.empty() && line.back() == '\r') line.pop_back();

        ReplayCommand command;
        // Set before parsing, so that each failing return below already has its line, the two for
        // misplaced lines included.
        error.lineNumber = lineNumber;
        const ReplayParse parsed = parse_replay_line(line, lineNumber, command, error.message);
        if (parsed == ReplayParse::error) return false;
        if (parsed == ReplayParse::blank) continue;
        const bool startUp = command.kind == ReplayCommandKind::machine ||
                             command.kind == ReplayCommandKind::failAlloc ||
                             command.kind == ReplayCommandKind::model;
        // These lines take effect whatever resumeLine is, so a resumed script keeps its set-up.
        // Each machine line changes just the settings it names, and a later value replaces an
        // earlier one.
        if (leading && startUp) {
            if (command.kind == ReplayCommandKind::machine) {
                if (command.setsModel) script.modelByte = command.modelByte;
                if (command.setsCoprocessor)
                    script.equipmentWord = command.coprocessor ? equipmentCoprocessor : 0;
                if (command.setsSpeedCount) script.speedCount = command.speedCount;
            } else if (command.kind == ReplayCommandKind::model) {
                script.modelName = command.text;
            } else {
                script.startFailNth = command.failNth;
            }
            continue;
        }
        // From here on fail-alloc is an ordinary command for the list, while machine and model are
        // errors. Lines before resumeLine end the leading block too, so resuming does not change
        // which scripts are accepted.
        leading = false;
        if (command.kind == ReplayCommandKind::machine) {
            error.message = "machine: only before start-up, ahead of every other command";
            return false;
        }
        if (command.kind == ReplayCommandKind::model) {
            error.message = "model: only before start-up, ahead of every other command";
            return false;
        }
        if (lineNumber >= resumeLine) script.commands.push_back(command);
    }
    return true;
}
