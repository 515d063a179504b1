// The lesson file's parser on any bytes: a refusal must say why, and a lesson it takes must
// have its actions within reach of its steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lessons/lesson_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    Lesson lesson;
    LessonError error;
    if (!parse_lesson(content, lesson, error)) {
        if (error.message.empty() || error.line < 0) std::abort();
        return 0;
    }
    for (const LessonStep& step : lesson.steps)
        if (step.firstAction > step.endAction || step.endAction > lesson.actions.size()) std::abort();
    return 0;
}
