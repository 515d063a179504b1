// Playing a lesson into the program, the same in every host: its keys go into the BIOS
// keyboard ring as a replay script's do (a key line in bursts of the ring's capacity, typed text
// one character at a time) and its waits end on the simulated clock, so that a lesson gives the
// same screens wherever it plays. The host calls lesson_run_idle at the program's idle points
// and does what the answer asks: show a step and wait for Next, check a claim, or go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lessons/lesson_file.h"

enum class LessonIdle { runningPass, stoppedPass, blockedOnKey };

enum class LessonEvent {
    carryOn,  // the program has something to do: a key to handle, or time to pass
    pause,    // a step begins (lessonRun.step): show it and wait for Next
    reveal,   // the run of a question's step has ended: show its answer and wait for Next
    expect,   // lessonRun.action is a claim to check now
    finished, // every step has run
    stuck,    // a wait that cannot end: the simulation is stopped or waits for a key
};

struct KeyBurst {
    uint16_t word = 0;
    int count = 0;
};

struct LessonRun {
    Lesson lesson;
    std::string path; // as given, for messages and the restart
    size_t step = 0;
    size_t nextAction = 0;
    size_t action = 0; // the action that ran last: its keys are being handled
    bool actionStarted = false;
    bool awaitingNext = false;
    bool revealed = false; // the current question step's answer has been shown
    int64_t lastRunningPassUs = -1;
    bool clockWaitPending = false;
    int32_t clockTargetSeconds = 0;
    std::vector<KeyBurst> bursts; // key lines still to go in
    std::string typeText;
    size_t typeNext = 0;
};
extern LessonRun lessonRun;

// Plays lessonRun.lesson from its first step, which is shown at the first idle point.
void lesson_run_start();
// Goes on after the action that ran last before a restart (the program's restart starts a
// fresh process, which goes on there).
void lesson_run_resume(size_t action);
// Runs the lesson from an idle point until the program has something to do or the host must
// act. nowUs is the host's virtual clock, moved on by one base period when a running pass took
// no virtual time, so that a wait always ends.
LessonEvent lesson_run_idle(LessonIdle idle, int64_t& nowUs);
// Next: the step or the answer on show has been read.
void lesson_run_go_on();
// The simulated clock's readout in seconds.
int32_t lesson_clock_seconds();
