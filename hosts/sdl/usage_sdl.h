// The window program's command line: the model, the user agent, --help, --version, and
// --lesson [FILE].
#pragma once

#include <cstdint>
#include <string>

#include "lessons/lesson_file.h"

struct WindowOptions {
    std::string modelName;   // as --model named it; empty when not given
    bool lesson = false;     // --lesson FILE: play the lesson
    std::string lessonName;  // as given
    int64_t lessonResume = -1; // given by a restart: the action the lesson goes on after
    int64_t lessonGoto = -1;   // given by Back: the step the lesson plays up to unseen
    const char* userAgent = nullptr; // --user-agent WORD|FILE
};

// Ends the process for --help, --version, a bad command line and `--lesson` alone (which lists
// the shipped lessons); returns the options otherwise.
WindowOptions answer_window_options(int argc, char** argv);
// Before start-up: the model of the lesson's model line, if it has one. False, with error, when
// the command line named the other model.
bool choose_lesson_model(const Lesson& lesson, const WindowOptions& options, std::string& error);
