// A lesson in the window (vapora --lesson FILE): the lesson's keys and waits go into the program
// on the lesson's virtual clock, paced to real time, and the band below the page shows each
// step and waits for Next. Back starts the program afresh and plays the lesson at once, unseen,
// up to the step before; Stop ends the lesson and leaves the program to the user. A caption or
// a question on show stops the clock, until the student presses a key of the program: from then
// on, until Next, the student drives it as usual.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>

#include "lessons/lesson_file.h"

constexpr int64_t lessonNoStep = -1;

// Before the window opens: plays lesson (read from path) from its first step, from after action
// resumeAction (a restart), or unseen up to step gotoStep (Back); lessonNoStep for neither.
void lesson_window_start(const std::string& path, const Lesson& lesson, int64_t resumeAction,
                         int64_t gotoStep);
bool lesson_window_active();         // the lesson's clock rules: the lesson has been started
bool lesson_window_band_shown();     // the page gives the band its space
int64_t lesson_window_clock_us();    // the program's clock while active
int64_t lesson_window_real_us(int64_t clockUs); // the window's clock at that program time
void lesson_window_sleep_until(int64_t clockUs);
// At an idle point of the program: true when the lesson has dealt with it, false when the host
// waits as it always does.
bool lesson_window_idle(bool blockedOnKey, bool running);
// A key press of the window; true when the lesson takes it (Next, Back, Stop, an answer).
bool lesson_window_key(SDL_Scancode code, uint16_t modifiers);
// Whether a key word may go into the program now: not while the lesson's own keys go in.
bool lesson_window_passes_key();
void lesson_window_click(int x, int y, int outputWidth, int outputHeight);
bool lesson_window_has_request(); // Next, Back or Stop waits for the next idle point
// The band at the bottom of the window's surface, after the page is drawn.
void lesson_window_draw_band(SDL_Surface* target);
// The arguments a restart starts the window with, to go on with the lesson; none once it ended.
int lesson_window_restart_arguments(const char* argv[], int room);
