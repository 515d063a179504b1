/*
 * Runs saves one at a time on a background thread and keeps their results until they are asked
 * for. The two queue functions each fill a SaveJob with its own copy of the data and move it into
 * `waiting`; the thread takes it from there, writes it without holding `lock`, and leaves a
 * SaveOutcome in `ended` for save_worker_take_ended. save_worker_finish lets the queue run empty
 * and joins the thread, and a later save would start a new one.
 */
#include "hosts/sdl/save_worker.h"

#include <SDL.h>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "hosts/common/page_picture.h"
#include "hosts/common/save_picture.h"
#include "hosts/common/save_run.h"
#include "recorder/run_csv.h"

namespace {

constexpr size_t maxWaiting = 4; // each holds up to a megabyte

// The kind says which pointer is filled; the other stays null. The job owns its copy, so it can
// only be moved.
struct SaveJob {
    SaveKind kind = SaveKind::picture;
    std::unique_ptr<PageCopy> page;
    std::unique_ptr<RunCsvSource> run;
};

// Shared with the saving thread, under `lock`.
std::mutex lock;
std::condition_variable jobWaiting;
std::deque<SaveJob> waiting;
std::deque<SaveOutcome> ended;
bool busy = false; // the thread is writing a job taken from `waiting`
bool stopping = false;
// Joinable from the first queued save until save_worker_finish has joined it, which is how the
// code tells whether a thread exists.
std::thread saver;

SaveOutcome run_job(const SaveJob& job) {
    SaveOutcome outcome;
    outcome.kind = job.kind;
    outcome.error = job.kind == SaveKind::picture ? save_next_picture(*job.page, outcome.name)
                                                  : save_next_run(*job.run, outcome.name);
    return outcome;
}

// Wakes the window's event wait, so that the end of a save is reported at once.
void wake_main_loop() {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

void saving_thread() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        // The condition is tested before sleeping, so a job queued before the thread got here is
        // not missed.
        jobWaiting.wait(held, [] { return stopping || !waiting.empty(); });
        if (waiting.empty()) return; // stopping, and nothing left to write
        SaveJob job = std::move(waiting.front());
        waiting.pop_front();
        busy = true;
        // Encoding and disk writes run unlocked, so that queueing and collecting need not wait for
        // them.
        held.unlock();
        SaveOutcome outcome;
        // An exception leaving a thread's function ends the whole process, so a lack of memory is
        // turned into a failed outcome.
        try {
            outcome = run_job(job);
        } catch (const std::bad_alloc&) {
            outcome.kind = job.kind;
            outcome.error = ENOMEM;
        }
        job = SaveJob{}; // the copies go before the next one is taken
        held.lock();
        busy = false;
        ended.push_back(std::move(outcome));
        wake_main_loop();
    }
}

int queue(SaveJob&& job) {
    std::lock_guard<std::mutex> held(lock);
    // The job being written counts too: with one in hand and three waiting, 3 + 1 reaches 4 and
    // the next save is refused.
    if (waiting.size() + (busy ? 1 : 0) >= maxWaiting) return EBUSY;
    if (!saver.joinable()) {
        // An earlier save_worker_finish left this true, and the new thread would then return as
        // soon as its queue was empty.
        stopping = false;
        try {
            saver = std::thread(saving_thread);
        } catch (const std::system_error&) {
            return EAGAIN;
        }
    }
    try {
        waiting.push_back(std::move(job));
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    jobWaiting.notify_one();
    return 0;
}

} // namespace

int save_worker_queue_picture(int page) {
    SaveJob job;
    job.kind = SaveKind::picture;
    job.page.reset(new (std::nothrow) PageCopy);
    if (!job.page) return ENOMEM;
    page_copy_take(page, *job.page);
    return queue(std::move(job));
}

int save_worker_queue_run() {
    SaveJob job;
    job.kind = SaveKind::run;
    job.run.reset(new (std::nothrow) RunCsvSource);
    if (!job.run) return ENOMEM;
    run_csv_source_take(*job.run);
    return queue(std::move(job));
}

bool save_worker_take_ended(SaveOutcome& outcome) {
    std::lock_guard<std::mutex> held(lock);
    if (ended.empty()) return false;
    outcome = std::move(ended.front());
    ended.pop_front();
    return true;
}

void save_worker_finish() {
    {
        // The lock must be released before the join: the thread needs it to see `stopping` and to
        // record its last outcomes.
        std::lock_guard<std::mutex> held(lock);
        if (!saver.joinable()) return;
        stopping = true;
    }
    jobWaiting.notify_one();
    saver.join();
}
