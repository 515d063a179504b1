/*
 * Turns the text of a lesson into a Lesson: its title and settings, its steps, and one flat list
 * of actions in which each step owns a half-open range. Control runs from read_lesson_file to
 * parse_lesson, which hands each line to read_line; that dispatches on the first word and calls
 * the small parsers for claims, waits and keys. A LessonReader carries what must be remembered
 * from line to line, and open_step and close_step keep the action ranges joined end to end. Order
 * matters: the title comes first, settings precede the steps, and actions follow a step. The first
 * error stops the reading and leaves the lesson partly filled.
 */
#include "lessons/lesson_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/key_names.h"
#include "platform/printable_text.h"

namespace {

// One shared string, because read_lesson_file recognises this failure by comparing messages; a
// second wording elsewhere would break that test.
const std::string longLineMessage =
    "a line longer than " + std::to_string(lessonLineBytes) + " bytes";

// The cast keeps bytes from 0x80 up from reaching tolower as negative values, for which it is
// undefined.
std::string lower_case(const std::string& text) {
    std::string lower;
    for (char ch : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
}

// Cuts at runs of white space, so no word is ever empty. Callers rely on that when they read
// words[i][0] without a check.
std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= text.size()) break;
        const size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Text of nothing but white space gives an empty string, which callers test for after the call.
std::string trimmed(const std::string& text) {
    size_t start = 0, end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(start, end - start);
}

// A whole number within 1..highest.
bool parse_count(const std::string& text, int64_t highest, int64_t& value) {
    // Twelve characters at most, leading zeros included, keep the sum far below the int64_t limit,
    // so the loop needs no overflow check. On failure value keeps what it held, so a caller's
    // default survives.
    if (text.empty() || text.size() > 12) return false;
    int64_t result = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        result = result * 10 + (ch - '0');
    }
    if (result < 1 || result > highest) return false;
    value = result;
    return true;
}

// A decimal number such as 3, 0.40 or .5 (no sign, at most 6 decimals); decimals counts the
// digits after the point.
bool parse_decimal(const std::string& text, double& value, int& decimals) {
    // The results count only when this returns true: decimals is reset at once, and a lone "."
    // sets value to 0 yet fails for want of a digit.
    if (text.empty() || text.size() > 16) return false;
    double result = 0;
    double scale = 1;
    bool point = false, digit = false;
    decimals = 0;
    for (char ch : text) {
        // Only the first point is taken here; a second one matches neither test and ends in the
        // refusal below.
        if (ch == '.' && !point) {
            point = true;
        } else if (ch >= '0' && ch <= '9') {
            digit = true;
            if (point) {
                // For "0.40" scale goes to 0.1 and adds 0.4, then to 0.01 and adds nothing, which
                // leaves 0.4 with decimals at 2. A seventh decimal is refused.
                if (++decimals > 6) return false;
                scale /= 10;
                result += (ch - '0') * scale;
            } else {
                result = result * 10 + (ch - '0');
            }
        } else {
            return false;
        }
    }
    value = result;
    return digit;
}

// The index in this table is cast to LessonOrgan and back, so the order must stay that of the
// enum.
constexpr const char* organNames[] = {"Inspired", "Alveolar", "Arterial", "Venous",
                                      "Brain",    "Muscle",   "Fat"};

bool parse_organ(const std::string& word, LessonOrgan& organ) {
    for (size_t i = 0; i < sizeof organNames / sizeof organNames[0]; ++i) {
        if (lower_case(word) == lower_case(organNames[i])) {
            organ = static_cast<LessonOrgan>(i);
            return true;
        }
    }
    return false;
}

// A word that is no operator leaves compare as it was; parse_claim counts on this where the
// operator may be left out.
bool parse_compare(const std::string& word, LessonCompare& compare) {
    if (word == "=")
        compare = LessonCompare::equal;
    else if (word == "<")
        compare = LessonCompare::less;
    else if (word == "<=")
        compare = LessonCompare::lessOrEqual;
    else if (word == ">")
        compare = LessonCompare::greater;
    else if (word == ">=")
        compare = LessonCompare::greaterOrEqual;
    else
        return false;
    return true;
}

// "above" and "below" are matched in lower case only, whereas organ names, "of" and "MAC" are
// taken in any case.
bool is_compare(const std::string& word) {
    LessonCompare unused;
    return parse_compare(word, unused) || word == "above" || word == "below";
}

// The words of a series name: an agent's name (it may hold spaces), then "+ N2O" or "+N2O".
bool parse_series(const std::vector<std::string>& words, LessonSeries& series) {
    // Works from the end of the words: "halothane + N2O" and "halothane +N2O" both give the agent
    // name "halothane" with withN2O set. Only the form of the name is checked here, not whether
    // such an agent exists.
    std::vector<std::string> name = words;
    series.withN2O = false;
    if (!name.empty() && lower_case(name.back()) == "+n2o") {
        series.withN2O = true;
        name.pop_back();
    } else if (name.size() >= 2 && name[name.size() - 2] == "+" &&
               lower_case(name.back()) == "n2o") {
        series.withN2O = true;
        name.resize(name.size() - 2);
    }
    // "+ N2O" alone leaves no agent, so it is refused.
    if (name.empty()) return false;
    series.agentName.clear();
    for (const std::string& word : name)
        series.agentName += (series.agentName.empty() ? "" : " ") + word;
    return true;
}

const char claimUsage[] =
    "expects ORGAN of SERIES OP NUMBER MAC, ORGAN of SERIES above|below ORGAN of SERIES, "
    "ORGAN reads [OP] NUMBER %, or screen shows TEXT";

// "ORGAN of SERIES", from words[from] to words[to).
bool parse_level(const std::vector<std::string>& words, size_t from, size_t to, LessonOrgan& organ,
                 LessonSeries& series, std::string& message) {
    // The least that will do is an organ, "of" and one word of a name. The unsigned subtraction
    // cannot wrap, since callers pass 0 to op and op + 1 to the end, with op below the number of
    // words.
    if (to - from < 3 || lower_case(words[from + 1]) != "of") {
        message = claimUsage;
        return false;
    }
    if (!parse_organ(words[from], organ)) {
        message = "unknown organ '" + printable_text(words[from]) +
                  "' (Inspired, Alveolar, Arterial, Venous, Brain, Muscle, Fat)";
        return false;
    }
    const std::vector<std::string> name(words.begin() + static_cast<long>(from + 2),
                                        words.begin() + static_cast<long>(to));
    if (!parse_series(name, series)) {
        message = claimUsage;
        return false;
    }
    return true;
}

bool parse_number_word(const std::string& word, LessonClaim& claim, std::string& message) {
    if (!parse_decimal(word, claim.number, claim.decimals)) {
        message = "'" + printable_text(word) + "' is no number (such as 0.4 or 3.2)";
        return false;
    }
    // The word is kept as written beside its value: 0.4 and 0.40 are the same number but differ in
    // their decimals.
    claim.numberText = word;
    return true;
}

// The three forms are tried in a fixed order. "screen shows" must come first, as its free text may
// itself hold "reads" or an operator. No comment is stripped from an expect line, so a trailing "#
// note" becomes part of the shown text, or breaks the word counts of the other forms.
bool parse_claim(const std::string& rest, LessonClaim& claim, std::string& message) {
    const std::vector<std::string> words = split_words(rest);
    if (words.size() >= 2 && lower_case(words[0]) == "screen" && lower_case(words[1]) == "shows") {
        // The word is searched for as the line spells it, and "screen" cannot contain "shows", so
        // the first match is the second word. Cutting from rest rather than joining the words
        // again keeps the spacing inside the text.
        const size_t at = rest.find(words[1]) + words[1].size();
        claim.kind = LessonClaimKind::screenShows;
        claim.text = trimmed(rest.substr(at));
        if (claim.text.empty()) {
            message = "screen shows: no text to look for";
            return false;
        }
        // Its first number is the figure a quote of the help text must hold.
        for (const std::string& word : split_words(claim.text)) {
            if (parse_decimal(word, claim.number, claim.decimals)) {
                claim.numberText = word;
                break;
            }
        }
        return true;
    }
    if (words.size() >= 3 && lower_case(words[1]) == "reads") {
        claim.kind = LessonClaimKind::readout;
        if (!parse_organ(words[0], claim.organ) || claim.organ == LessonOrgan::inspired ||
            claim.organ == LessonOrgan::arterial) {
            message = "reads: the readouts are those of Alveolar, Venous, Brain, Muscle and Fat";
            return false;
        }
        // at is the index of the number. "Brain reads 0.4 %" has 4 words with at 2; "Brain reads
        // >= 0.4 %" has 5 with at 3. The size is tested before words[at + 1] is read, and "%" must
        // stand as a word of its own, so "0.4%" is refused.
        size_t at = 2;
        if (parse_compare(words[at], claim.compare)) ++at;
        if (words.size() != at + 2 || words[at + 1] != "%") {
            message = claimUsage;
            return false;
        }
        return parse_number_word(words[at], claim, message);
    }
    // The first operator splits the claim: an agent's name may hold several words, so its end
    // can't be found by counting.
    size_t op = 0;
    while (op < words.size() && !is_compare(words[op]))
        ++op;
    if (op == words.size()) {
        message = claimUsage;
        return false;
    }
    if (!parse_level(words, 0, op, claim.organ, claim.series, message)) return false;
    // Here the right side is a second level rather than a number, and the words become greater and
    // less, so that one compare field serves both forms.
    if (words[op] == "above" || words[op] == "below") {
        claim.kind = LessonClaimKind::levelAgainst;
        claim.compare = words[op] == "above" ? LessonCompare::greater : LessonCompare::less;
        return parse_level(words, op + 1, words.size(), claim.otherOrgan, claim.otherSeries,
                           message);
    }
    claim.kind = LessonClaimKind::level;
    // The result can be ignored: the search stopped at a word is_compare accepts, and "above" and
    // "below" have been dealt with. In "Brain of halothane >= 0.4 MAC" op is 3 and the size must
    // be 6.
    parse_compare(words[op], claim.compare);
    if (words.size() != op + 3 || lower_case(words[op + 2]) != "mac") {
        message = claimUsage;
        return false;
    }
    return parse_number_word(words[op + 1], claim, message);
}

// The words before a comment: '#' at the start of a word after the first begins one.
std::vector<std::string> arguments_of(const std::vector<std::string>& words, bool keyName) {
    // Starts at 1 to leave out the command. With keyName set, a "#" in first place is the key
    // itself: "key # 3 # thrice" gives "#" and "3".
    std::vector<std::string> args;
    for (size_t i = 1; i < words.size(); ++i) {
        if (!(keyName && i == 1) && words[i][0] == '#') break;
        args.push_back(words[i]);
    }
    return args;
}

bool parse_wait(const std::vector<std::string>& args, LessonAction& action, std::string& message) {
    // Set before any test, so that each refusal below carries the same message.
    message = "expects MINUTES [at real|X10|X60], such as wait 2 at X10";
    if (args.size() != 1 && args.size() != 3) return false;
    double minutes = 0;
    int decimals = 0;
    // The upper bound of 15000 minutes is 900000 seconds, well within the int32_t of waitSeconds.
    if (!parse_decimal(args[0], minutes, decimals) || minutes <= 0 || minutes > 15000)
        return false;
    // Rounds to the nearest second: 0.4 minutes gives 24, and 0.01 gives 1 (0.6 + 0.5, cut). 0.008
    // comes to 0.98, is cut to 0 and is refused by the next line.
    action.waitSeconds = static_cast<int32_t>(minutes * 60 + 0.5);
    if (action.waitSeconds < 1) return false;
    if (args.size() == 3) {
        const std::string speed = lower_case(args[2]);
        if (lower_case(args[1]) != "at") return false;
        if (speed == "real")
            action.speed = 0;
        else if (speed == "x10")
            action.speed = 1;
        else if (speed == "x60")
            action.speed = 2;
        else
            return false;
    }
    return true;
}

bool parse_key(const std::vector<std::string>& args, LessonAction& action, std::string& message) {
    if (args.empty() || args.size() > 2) {
        message = "expects NAME [COUNT]";
        return false;
    }
    if (!key_word_for_name(args[0], action.keyWord)) {
        message = "unknown key name '" + printable_text(args[0]) + "'";
        return false;
    }
    // The count when none is written; parse_count changes it only on success.
    int64_t count = 1;
    if (args.size() == 2 && !parse_count(args[1], 10000, count)) {
        message = "COUNT must be a whole number from 1 to 10000";
        return false;
    }
    action.keyCount = static_cast<int>(count);
    return true;
}

// The text of a line after its command word and one or more spaces.
std::string text_after_command(const std::string& line, const std::string& command) {
    // command must be the first word exactly as the line spells it, not its lower-case form, or
    // find would miss it. Only white space can stand before it, so the first match is the command.
    const size_t at = line.find(command) + command.size();
    return trimmed(line.substr(at));
}

bool check_text(const std::string& text, size_t most, std::string& message) {
    if (text.empty()) {
        message = "no text";
        return false;
    }
    // Length is tested before content, so a line that is both too long and not ASCII is reported
    // as too long. The size is in bytes.
    if (text.size() > most) {
        message = "at most " + std::to_string(most) + " characters to a line (this one has " +
                  std::to_string(text.size()) + ")";
        return false;
    }
    for (char ch : text) {
        // Through unsigned char, bytes from 0x80 up compare as large values. A tab inside the text
        // fails as well, being below 0x20.
        const unsigned code = static_cast<unsigned char>(ch);
        if (code < 0x20 || code > 0x7E) {
            message = "only printable ASCII characters can be shown";
            return false;
        }
    }
    return true;
}

// State that lasts from one line to the next within a single parse_lesson call; the lesson belongs
// to the caller and is filled in place.
struct LessonReader {
    Lesson& lesson;
    bool seenTitle = false;
    bool lastWasCaption = false; // consecutive caption lines make one caption
};

// A step that has ended: a question needs its answers.
bool close_step(LessonReader& reader, LessonError& error) {
    // Called before each new step and once more at the end of the content, since only then is it
    // known that no further answers come. With no step yet there is nothing to check.
    if (reader.lesson.steps.empty()) return true;
    LessonStep& step = reader.lesson.steps.back();
    step.endAction = reader.lesson.actions.size();
    if (step.kind != LessonStepKind::question) return true;
    const size_t count = step.answers.size();
    if (count < lessonFewestAnswers || count > lessonMostAnswers || step.rightAnswer < 0) {
        // The error names the question's own line, replacing the number of the line being read,
        // which may lie far below.
        error.line = step.line;
        error.message = "question: needs two to four answers (answer and right lines), one of "
                        "them right; it has " +
                        std::to_string(count) +
                        (step.rightAnswer < 0 && count > 0 ? ", none right" : "");
        return false;
    }
    return true;
}

bool open_step(LessonReader& reader, LessonStepKind kind, int lineNumber, LessonError& error) {
    // The step before is closed first, so a question lacking answers is reported before anything
    // is added.
    if (!close_step(reader, error)) return false;
    LessonStep step;
    step.kind = kind;
    step.line = lineNumber;
    // The range starts out empty at the end of the action list and grows as actions are added. If
    // the step before holds actions 0 and 1, its range is [0, 2) and this one begins as [2, 2).
    step.firstAction = step.endAction = reader.lesson.actions.size();
    reader.lesson.steps.push_back(step);
    return true;
}

bool read_line(LessonReader& reader, const std::string& line, int lineNumber, LessonError& error) {
    Lesson& lesson = reader.lesson;
    const std::vector<std::string> words = split_words(line);
    error.line = lineNumber;
    // Returns before lastWasCaption is touched, so a blank or comment line between two caption
    // lines does not split the caption.
    if (words.empty() || words[0][0] == '#') return true;
    const std::string command = lower_case(words[0]);
    const bool caption = command == "caption";
    const bool wasCaption = reader.lastWasCaption;
    reader.lastWasCaption = caption;
    std::string message;
    // Prefixes the command as the line spells it and returns false, so that a refusal is a single
    // return statement. The line number was set above.
    const auto fail = [&](const std::string& text) {
        error.message = printable_text(words[0]) + ": " + text;
        return false;
    };

    if (command == "title") {
        if (reader.seenTitle) return fail("a lesson has one title");
        if (!lesson.steps.empty()) return fail("the title comes before the steps");
        lesson.title = text_after_command(line, words[0]);
        if (!check_text(lesson.title, lessonTextCharacters, message)) return fail(message);
        reader.seenTitle = true;
        return true;
    }
    // Every command but title stops here until a title has been accepted, so the code below can
    // count on one.
    if (!reader.seenTitle) {
        error.message = "a lesson begins with its title line";
        return false;
    }
    if (command == "exercise") {
        const std::vector<std::string> args = arguments_of(words, false);
        int64_t number = 0;
        if (args.size() != 1 || !parse_count(args[0], 99, number))
            return fail("expects the number of the help text's exercise, 1 to 99");
        if (!lesson.steps.empty()) return fail("comes before the steps");
        lesson.exercise = static_cast<int>(number);
        return true;
    }
    if (command == "model") {
        const std::vector<std::string> args = arguments_of(words, false);
        // The model's name is compared as written: "Body" is refused, though commands are taken in
        // any case.
        if (args.size() != 1 || (args[0] != "body" && args[0] != "classic"))
            return fail("expects body or classic");
        if (!lesson.model.empty()) return fail("a lesson plays in one model");
        if (!lesson.steps.empty()) return fail("comes before the steps");
        lesson.model = args[0];
        return true;
    }
    if (caption || command == "question" || command == "answer" || command == "right") {
        const std::string text = text_after_command(line, words[0]);
        if (!check_text(text, lessonTextCharacters, message)) return fail(message);
        LessonStep* step = lesson.steps.empty() ? nullptr : &lesson.steps.back();
        const bool stepHasActions = step && step->endAction != lesson.actions.size();
        if (caption) {
            const bool continues = wasCaption && step && step->kind == LessonStepKind::caption;
            if (!continues) {
                if (!open_step(reader, LessonStepKind::caption, lineNumber, error)) return false;
                // open_step appends to the vector, which may move its elements, so the earlier
                // pointer must not be used any more.
                step = &lesson.steps.back();
            }
            if (step->lines.size() >= lessonCaptionLines)
                return fail("at most " + std::to_string(lessonCaptionLines) +
                            " lines to a caption");
            step->lines.push_back(text);
            return true;
        }
        if (command == "question") {
            const bool continues = step && step->kind == LessonStepKind::question &&
                                   step->answers.empty() && !stepHasActions;
            if (!continues) {
                if (!open_step(reader, LessonStepKind::question, lineNumber, error)) return false;
                step = &lesson.steps.back();
            }
            if (step->lines.size() >= lessonQuestionLines)
                return fail("at most " + std::to_string(lessonQuestionLines) +
                            " lines to a question");
            step->lines.push_back(text);
            return true;
        }
        if (!step || step->kind != LessonStepKind::question || stepHasActions)
            return fail("an answer belongs to the question lines just above it");
        if (step->answers.size() >= lessonMostAnswers)
            return fail("at most four answers to a question");
        if (command == "right") {
            if (step->rightAnswer >= 0) return fail("a question has one right answer");
            // The index is taken before the text is appended: a right line after one answer line
            // gives 1, counting from 0. A negative value means that no right answer has come yet.
            step->rightAnswer = static_cast<int>(step->answers.size());
        }
        step->answers.push_back(text);
        return true;
    }
    if (command == "pause") {
        if (!arguments_of(words, false).empty()) return fail("takes no arguments");
        return open_step(reader, LessonStepKind::pause, lineNumber, error);
    }
    if (command == "quote") {
        // The expect must be on the line directly above, with not even a blank line or comment
        // between, and it takes one quote only.
        if (lesson.actions.empty() || lesson.actions.back().kind != LessonActionKind::expect ||
            !lesson.actions.back().quote.empty() || lesson.actions.back().line != lineNumber - 1)
            return fail("belongs to the expect line just above it");
        if (lesson.exercise == 0) return fail("the lesson names no exercise of the help text");
        const std::string text = text_after_command(line, words[0]);
        // The line has already passed the lessonLineBytes limit, so in effect this refuses only
        // empty text and characters outside printable ASCII.
        if (!check_text(text, lessonLineBytes, message)) return fail(message);
        lesson.actions.back().quote = text;
        lesson.actions.back().quoteLine = lineNumber;
        return true;
    }

    LessonAction action;
    action.line = lineNumber;
    if (command == "key") {
        action.kind = LessonActionKind::key;
        if (!parse_key(arguments_of(words, true), action, message)) return fail(message);
    } else if (command == "type") {
        action.kind = LessonActionKind::type;
        // Everything after the one space that follows the command is typed.
        const size_t at = line.find(words[0]) + words[0].size();
        // Cut from the raw line, not from the words, so further spaces and any "#" are typed too:
        // after "type", two spaces and "a", the text is a space and "a".
        action.text = at + 1 < line.size() ? line.substr(at + 1) : "";
        if (action.text.empty()) return fail("no text to type");
        // Each character is tried against the key map while the lesson is read, so that a bad one
        // is reported with its line; the key word itself is not kept.
        for (char ch : action.text) {
            uint16_t word = 0;
            if (!key_word_for_char(ch, word))
                return fail("only printable ASCII characters can be typed");
        }
    } else if (command == "wait") {
        action.kind = LessonActionKind::wait;
        if (!parse_wait(arguments_of(words, false), action, message)) return fail(message);
    } else if (command == "expect") {
        action.kind = LessonActionKind::expect;
        action.text = text_after_command(line, words[0]);
        if (!parse_claim(action.text, action.claim, message)) return fail(message);
    } else {
        error.message = "unknown command '" + printable_text(words[0]) +
                        "' (title exercise model caption question answer right pause key type wait "
                        "expect quote)";
        return false;
    }
    // Tested after the action's own syntax, so a malformed action before the first step is
    // reported for its form.
    if (lesson.steps.empty())
        return fail("comes after the first caption, question or pause, when the student goes on");
    // The two statements belong together: the open step's range must end where the list ends, or
    // the new action would lie outside every step.
    lesson.actions.push_back(action);
    lesson.steps.back().endAction = lesson.actions.size();
    return true;
}

} // namespace

const char* lesson_organ_name(LessonOrgan organ) {
    return organNames[static_cast<int>(organ)];
}

// Relies on firstAction never decreasing from step to step. A step without actions shares its
// firstAction with the next, and the later one wins: with values 0, 0 and 2, action 0 belongs to
// step 1. An index past the last action gives the last step, and a lesson without steps gives 0.
size_t lesson_step_of_action(const Lesson& lesson, size_t action) {
    size_t found = 0;
    for (size_t s = 0; s < lesson.steps.size(); ++s)
        if (lesson.steps[s].firstAction <= action) found = s;
    return found;
}

bool parse_lesson(const std::string& content, Lesson& lesson, LessonError& error) {
    lesson = Lesson{};
    LessonReader reader{lesson};
    int lineNumber = 0;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        // The last line may lack its line feed. A line feed at the very end starts no further
        // line, as start then equals the size.
        if (end == std::string::npos) end = content.size();
        ++lineNumber;
        // Measured before the carriage return is dropped, so that byte counts towards the limit.
        if (end - start > lessonLineBytes) {
            error.line = lineNumber;
            error.message = longLineMessage;
            return false;
        }
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('\0') != std::string::npos) {
            error.line = lineNumber;
            error.message = "a NUL byte: a lesson is text";
            return false;
        }
        if (!read_line(reader, line, lineNumber, error)) return false;
    }
    error.line = lineNumber;
    if (!close_step(reader, error)) return false;
    if (!reader.seenTitle) {
        // Reached only when the content is empty or holds nothing but blank and comment lines, so
        // there is no line to blame and 0 is given.
        error.line = 0;
        error.message = "no title line: a lesson begins with one";
        return false;
    }
    if (lesson.steps.empty()) {
        error.message = "no steps: a lesson needs a caption, a question or a pause";
        return false;
    }
    return true;
}

bool read_lesson_file(const std::string& path, const std::string& shownName, Lesson& lesson,
                      std::string& error) {
    const std::string name = printable_text(shownName);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read lesson " + name + ": " + std::strerror(errno);
        return false;
    }
    std::string content;
    char buffer[65536];
    size_t got = 0;
    bool tooLarge = false;
    // Reading stops at the first block that passes the limit, so content never exceeds it by more
    // than one buffer.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        content.append(buffer, got);
        if (content.size() > lessonFileBytes) {
            tooLarge = true;
            break;
        }
    }
    // The stream's error flag has to be read before fclose, after which the stream may no longer
    // be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "cannot read lesson " + name + ": " + std::strerror(EIO);
        return false;
    }
    LessonError parseError;
    // Parsed even when the file was cut off at the limit. The cut may fall within a line and cause
    // an error that the whole file would not have, which is why the size is reported in place of
    // such errors.
    const bool parsed = parse_lesson(content, lesson, parseError);
    // A file too large is named so, unless a line of it already is too long.
    if (tooLarge && (parsed || parseError.message != longLineMessage)) {
        error = name + ": larger than " + std::to_string(lessonFileBytes) + " bytes";
        return false;
    }
    if (!parsed) {
        // Gives the form "name:12: message", with the number counted from 1, or 0 when the title
        // is missing altogether.
        error = name + ":" + std::to_string(parseError.line) + ": " + parseError.message;
        return false;
    }
    return true;
}
