// The program's clock on a host of real time that wakes about ten times a second while the
// simulation runs, not at every step (200 a second at X60). Each wake releases the real time
// that has passed; the program runs the steps due in it back to back on a clock that goes from
// one due time to the next, so it stays up to one wake behind real time and loses no step to
// the wait. Stopped, or waiting for a key, the program's clock is real time. The host gives the
// real time (microseconds since its start) to each call; the window and the page share this.
#pragma once

#include <cstdint>

// How long a running program sleeps between wakes when no key comes.
constexpr int64_t programWakeIntervalUs = 100000;

// What host_clock_us gives: real time while the simulation is stopped, else the due time last
// reached. Never ahead of real time, never backwards.
int64_t program_clock_us(int64_t realUs);

// The program's clock is real time again (a wait for a key: a menu pauses the run on real time).
void program_clock_follow(int64_t realUs);

// True once what is due at dueUs may run, real time having passed it; a running program's clock
// then goes to dueUs. A program further behind than two wake intervals (a long plot, a stalled
// machine) is given real time, and its pacing starts again from now as on a real clock.
bool program_clock_reached(int64_t dueUs, int64_t realUs);

// When to wake for what is due at dueUs: no sooner than one wake interval after the last wake
// while the simulation runs. dueUs itself when stopped, or when it is INT64_MAX (no deadline).
int64_t program_clock_wake_us(int64_t dueUs);

// The host woke (at realUs) from a wait.
void program_clock_woke(int64_t realUs);

void program_clock_reset(); // back to time 0 (tests)
