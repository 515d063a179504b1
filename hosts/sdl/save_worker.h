// Saving off the main loop. Print Screen's picture and Ctrl+S's run are copied on the main loop
// (a fraction of a millisecond: the page, the palette, the recorder's block), then scaled,
// encoded and written by one saving thread, so that the simulation never waits for an encoder
// or a disk. The thread starts with the first save and sleeps while there is none.
#pragma once

#include <string>

enum class SaveKind { picture, run };

// One save as it ended.
struct SaveOutcome {
    SaveKind kind = SaveKind::picture;
    int error = 0;    // 0, or the errno value of the step that failed
    std::string name; // the file written, when it was
};

// Copies page 0 or 1 and the palette, or the recorded run, and hands the copy to the saving
// thread. 0, or ENOMEM when there is no memory for the copy, EBUSY when saves are still waiting
// to be written (a few at most).
int save_worker_queue_picture(int page);
int save_worker_queue_run();

// Takes the oldest save that has ended: true when there was one. The window asks on every look
// at its events (the saving thread wakes its event wait when a save ends); whatever reports a
// save to the user (the title, a notice) starts from what this hands over.
bool save_worker_take_ended(SaveOutcome& outcome);

// Waits until every save handed over has ended and stops the thread: before the program ends or
// re-executes itself, so that no file is left half written.
void save_worker_finish();
