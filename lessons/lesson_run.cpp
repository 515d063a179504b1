#include "lessons/lesson_run.h"

#include "model/sim_clock.h"
#include "platform/key_names.h"
#include "platform/keymap.h"
#include "platform/platform.h"
#include "shell/simulation.h"

LessonRun lessonRun;

namespace {

constexpr int ringCapacity = 15; // the BIOS ring keeps one of its sixteen slots free
constexpr int speedCount = 3;    // the Time menu's lines: real time, X10, X60

// Takes the next burst of the key lines waiting: at most the ring's capacity of one key.
void put_key_burst() {
    KeyBurst& front = lessonRun.bursts.front();
    const int burst = front.count < ringCapacity ? front.count : ringCapacity;
    for (int i = 0; i < burst; ++i)
        keyboard_ring_put(front.word);
    front.count -= burst;
    if (front.count == 0) lessonRun.bursts.erase(lessonRun.bursts.begin());
}

// A wait at another speed chooses it in the Time menu first, which opens on the speed in use
// and goes round from its last line to its first.
void choose_speed(int speed) {
    if (speed == lessonSpeedKept || speed == clockSpeed) return;
    uint16_t menuKey = 0;
    key_word_for_char('t', menuKey);
    lessonRun.bursts.push_back(KeyBurst{menuKey, 1});
    lessonRun.bursts.push_back(KeyBurst{keyWordDown, (speed - clockSpeed + speedCount) % speedCount});
    lessonRun.bursts.push_back(KeyBurst{keyWordEnter, 1});
}

void start_action(const LessonAction& action) {
    switch (action.kind) {
    case LessonActionKind::key:
        lessonRun.bursts.push_back(KeyBurst{action.keyWord, action.keyCount});
        break;
    case LessonActionKind::type:
        lessonRun.typeText = action.text;
        lessonRun.typeNext = 0;
        break;
    case LessonActionKind::wait:
        lessonRun.clockWaitPending = true;
        lessonRun.clockTargetSeconds = lesson_clock_seconds() + action.waitSeconds;
        choose_speed(action.speed);
        break;
    case LessonActionKind::expect:
        break;
    }
}

} // namespace

int32_t lesson_clock_seconds() {
    return simulatedClock.simHours * 3600 + simulatedClock.simMinutes * 60 +
           simulatedClock.simSeconds;
}

void lesson_run_start() {
    Lesson lesson = std::move(lessonRun.lesson);
    std::string path = std::move(lessonRun.path);
    lessonRun = LessonRun{};
    lessonRun.lesson = std::move(lesson);
    lessonRun.path = std::move(path);
    lessonRun.awaitingNext = true; // the first step is shown before anything runs
}

void lesson_run_resume(size_t action) {
    lesson_run_start();
    lessonRun.awaitingNext = false;
    if (action >= lessonRun.lesson.actions.size()) action = lessonRun.lesson.actions.size() - 1;
    lessonRun.step = lesson_step_of_action(lessonRun.lesson, action);
    lessonRun.nextAction = action + 1;
    lessonRun.action = action;
    lessonRun.actionStarted = true;
}

void lesson_run_go_on() {
    lessonRun.awaitingNext = false;
}

LessonEvent lesson_run_idle(LessonIdle idle, int64_t& nowUs) {
    if (idle == LessonIdle::runningPass) {
        // A pass that took no virtual time (no paced step) still takes time on a real machine;
        // without this a wait could never end.
        if (nowUs == lessonRun.lastRunningPassUs) nowUs = (nowUs / basePeriodUs + 1) * basePeriodUs;
        lessonRun.lastRunningPassUs = nowUs;
    }
    const Lesson& lesson = lessonRun.lesson;
    for (;;) {
        if (lessonRun.awaitingNext) return lessonRun.revealed ? LessonEvent::reveal : LessonEvent::pause;
        if (!lessonRun.bursts.empty()) {
            put_key_burst();
            return LessonEvent::carryOn;
        }
        if (lessonRun.typeNext < lessonRun.typeText.size()) {
            uint16_t word = 0;
            key_word_for_char(lessonRun.typeText[lessonRun.typeNext++], word);
            keyboard_ring_put(word);
            return LessonEvent::carryOn;
        }
        if (lessonRun.clockWaitPending) {
            if (lesson_clock_seconds() < lessonRun.clockTargetSeconds)
                return idle == LessonIdle::runningPass ? LessonEvent::carryOn : LessonEvent::stuck;
            lessonRun.clockWaitPending = false;
        }
        const LessonStep& step = lesson.steps[lessonRun.step];
        if (lessonRun.nextAction >= step.endAction) {
            if (step.kind == LessonStepKind::question && !lessonRun.revealed) {
                lessonRun.revealed = true;
                lessonRun.awaitingNext = true;
                return LessonEvent::reveal;
            }
            if (lessonRun.step + 1 >= lesson.steps.size()) return LessonEvent::finished;
            ++lessonRun.step;
            lessonRun.revealed = false;
            lessonRun.awaitingNext = true;
            return LessonEvent::pause;
        }
        lessonRun.action = lessonRun.nextAction++;
        lessonRun.actionStarted = true;
        const LessonAction& action = lesson.actions[lessonRun.action];
        start_action(action);
        if (action.kind == LessonActionKind::expect) return LessonEvent::expect;
    }
}
