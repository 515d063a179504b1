// A lesson played by a host with a screen (the window's vapora --lesson FILE, the browser page's
// lessons list): the lesson's keys and waits go into the program on the lesson's virtual clock,
// paced to real time, and the host's band beside the page shows each step and waits for Next. Back starts the program afresh and plays the lesson at once, unseen,
// up to the step before; Stop ends the lesson and leaves the program to the user. A caption or
// a question on show stops the clock, until the student presses a key of the program: from then
// on, until Next, the student drives it as usual.
#pragma once

#include <cstdint>
#include <string>

#include <vector>

#include "lessons/lesson_file.h"

// What the band shows: the caption or the question and its answers, line by line in colour,
// whether Next can be pressed, and where the lesson stands ("step 2 of 5").
struct LessonBandLine {
    std::string text;
    uint32_t rgb = 0xFFFFFF;
};

struct LessonBand {
    std::vector<LessonBandLine> lines;
    bool nextEnabled = false;
    std::string status;
};

// The lesson's own keys and buttons, as each host names them.
enum class LessonPress { next, back, stop, answer1, answer2, answer3, answer4 };

constexpr int64_t lessonNoStep = -1;

// Before the host shows anything: plays lesson (read from path) from its first step, from after action
// resumeAction (a restart), or unseen up to step gotoStep (Back); lessonNoStep for neither.
void lesson_host_start(const std::string& path, const Lesson& lesson, int64_t resumeAction,
                         int64_t gotoStep);
bool lesson_host_active();         // the lesson's clock rules: the lesson has been started
bool lesson_host_band_shown();     // the page gives the band its space
int64_t lesson_host_clock_us();    // the program's clock while active
int64_t lesson_host_real_us(int64_t clockUs); // the window's clock at that program time
void lesson_host_sleep_until(int64_t clockUs);
// At an idle point of the program: true when the lesson has dealt with it, false when the host
// waits as it always does.
bool lesson_host_idle(bool blockedOnKey, bool running);
// A press of the lesson's key or button; true when the lesson takes it (Space is Next only at a
// step, an answer's digit only while the question waits).
bool lesson_host_press(LessonPress press);
// Whether a key word may go into the program now: not while the lesson's own keys go in.
bool lesson_host_passes_key();
bool lesson_host_has_request(); // Next, Back or Stop waits for the next idle point
// What the band shows now; the first time after each stop is shown, the trace line of
// VAPORA_TRACE_LESSON=1 goes to standard error ("lesson step 2 of 5 shown: FIRST LINE").
LessonBand lesson_host_band();
// The arguments a restart starts the window with, to go on with the lesson; none once it ended.
int lesson_host_restart_arguments(const char* argv[], int room);
