// Lesson files (docs/lessons.md): a title, then steps, each a caption, a question or a pause
// followed by the keys, waits and claims that run once the student goes on. Read here into
// plain records without running anything; the hosts play them through lessons/lesson_run.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t lessonLineBytes = 1000;       // a longer line is refused
constexpr size_t lessonFileBytes = 1 << 20;    // a larger file is refused
constexpr size_t lessonTextCharacters = 72;    // of a caption, question or answer line
constexpr size_t lessonCaptionLines = 5;       // of one caption; a question's lines and answers
constexpr size_t lessonQuestionLines = 2;      //   together fit the same band
constexpr size_t lessonFewestAnswers = 2;
constexpr size_t lessonMostAnswers = 4;
constexpr int lessonSpeedKept = -1; // a wait with no "at SPEED": the speed in use

// The values a claim compares: a level of one displayed series in multiples of its MAC, or the
// per-cent readout written above a bar column while one series is displayed.
enum class LessonOrgan { inspired, alveolar, arterial, venous, brain, muscle, fat };

enum class LessonClaimKind {
    level,        // ORGAN of SERIES OP NUMBER MAC
    levelAgainst, // ORGAN of SERIES above|below ORGAN of SERIES
    readout,      // ORGAN reads [OP] NUMBER %
    screenShows,  // screen shows TEXT
};

enum class LessonCompare { equal, less, lessOrEqual, greater, greaterOrEqual };

struct LessonSeries {
    std::string agentName; // as the Agent menu names it, any case
    bool withN2O = false;
};

struct LessonClaim {
    LessonClaimKind kind = LessonClaimKind::level;
    LessonOrgan organ = LessonOrgan::alveolar;
    LessonSeries series;
    LessonCompare compare = LessonCompare::equal;
    double number = 0;
    int decimals = 0;       // as written: an equal claim holds at this precision
    std::string numberText; // as written; of screenShows, the first number of its text
    LessonOrgan otherOrgan = LessonOrgan::alveolar; // levelAgainst
    LessonSeries otherSeries;
    std::string text; // screenShows
};

enum class LessonActionKind { key, type, wait, expect };

struct LessonAction {
    int line = 0;
    LessonActionKind kind = LessonActionKind::key;
    uint16_t keyWord = 0;
    int keyCount = 1;
    std::string text;          // type: the characters; expect: the claim as written
    int32_t waitSeconds = 0;   // of simulated time
    int speed = lessonSpeedKept; // 0 real time, 1 X10, 2 X60
    LessonClaim claim;
    std::string quote; // the help text's words this claim checks, when a quote line follows it
    int quoteLine = 0;
};

enum class LessonStepKind { caption, question, pause };

struct LessonStep {
    int line = 0;
    LessonStepKind kind = LessonStepKind::caption;
    std::vector<std::string> lines; // the caption, or the question
    std::vector<std::string> answers;
    int rightAnswer = -1;
    size_t firstAction = 0; // the step's actions: [firstAction, endAction)
    size_t endAction = 0;
};

struct Lesson {
    std::string title;
    int exercise = 0; // the help text's exercise that this lesson plays; 0 for none
    std::string model; // "body" or "classic" from a model line; empty: the model the user chose
    std::vector<LessonStep> steps;
    std::vector<LessonAction> actions;
};

struct LessonError {
    int line = 0; // 0: about the whole file
    std::string message;
};

// The whole text of a lesson file.
bool parse_lesson(const std::string& content, Lesson& lesson, LessonError& error);
// Reads and parses the file at path; on failure error is one line naming the file as shownName
// (the name the user gave) and the line: "NAME:LINE: message", or "cannot read lesson NAME:
// reason".
bool read_lesson_file(const std::string& path, const std::string& shownName, Lesson& lesson,
                      std::string& error);

// "Alveolar", "Brain", ...: the organ as the bar page's columns name it.
const char* lesson_organ_name(LessonOrgan organ);
// The step whose actions include action, or the last step that begins before it.
size_t lesson_step_of_action(const Lesson& lesson, size_t action);
