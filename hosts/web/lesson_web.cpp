// The page's lessons: the list of shipped lessons (embedded where the package installs them),
// the lesson the page's address names (?lesson=NAME, with ?lesson-resume=N after a Re-start and
// ?lesson-goto=N after Back), and its band, which the page draws under the canvas.
#include "hosts/web/lesson_web.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "body/body_choice.h"
#include "hosts/common/lesson_host.h"
#include "lessons/lesson_list.h"

// The ?NAME= value of the page's address, "" when there is none.
EM_JS(void, web_address_value, (const char* name, char* value, int room), {
    var found = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    stringToUTF8(found, value, room);
});

// The band on the page: lines of "RRGGBB text", whether Next can be pressed, the status.
EM_JS(void, web_show_lesson, (const char* lines, int nextEnabled, const char* status), {
    if (Module.vaporaLesson)
        Module.vaporaLesson(UTF8ToString(lines), nextEnabled != 0, UTF8ToString(status));
});

// The shipped lessons for the page's list: one "NAME<tab>TITLE" line each.
EM_JS(void, web_offer_lessons, (const char* list), {
    if (Module.vaporaLessons) Module.vaporaLessons(UTF8ToString(list));
});

EM_JS(void, web_hide_lesson, (), {
    if (Module.vaporaLesson) Module.vaporaLesson(null, false, "");
});

EM_JS(void, web_lesson_reload, (const char* query), {
    Module.vapora.state = "restarting";
    location.search = UTF8ToString(query);
});

namespace {

std::string address_value(const char* name) {
    char value[256] = {};
    web_address_value(name, value, sizeof value);
    return value;
}

int64_t address_number(const char* name) {
    const std::string text = address_value(name);
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return lessonNoStep;
    return std::stoll(text);
}

std::string lessonName; // as the address names it

// The page's address for the lesson, in the body model or the classic one, going on after
// action resume or up to step goto when they are not empty.
std::string lesson_query(bool bodyModel, const std::string& resume, const std::string& goTo) {
    std::string query = std::string(bodyModel ? "?model=body&" : "?") + "lesson=" + lessonName;
    if (!resume.empty()) query += "&lesson-resume=" + resume;
    if (!goTo.empty()) query += "&lesson-goto=" + goTo;
    return query;
}

} // namespace


// Called by the page's buttons: 0 Next, 1 Back, 2 Stop.
extern "C" EMSCRIPTEN_KEEPALIVE void vapora_lesson_press(int button) {
    const LessonPress presses[] = {LessonPress::next, LessonPress::back, LessonPress::stop};
    if (button >= 0 && button < 3) lesson_host_press(presses[button]);
    web_wake_program();
}

bool web_start_lesson() {
    std::string list;
    for (const LessonListing& lesson : list_shipped_lessons())
        list += lesson.name + "\t" + lesson.title + "\n";
    web_offer_lessons(list.c_str());
    lessonName = address_value("lesson");
    if (lessonName.empty()) return true;
    std::string path;
    Lesson lesson;
    std::string error;
    if (!find_lesson(lessonName, path) || !read_lesson_file(path, lessonName, lesson, error)) {
        if (error.empty()) error = "no lesson named " + lessonName;
        std::fprintf(stderr, "vapora: %s\n", error.c_str());
        return false;
    }
    if (!lesson.model.empty() && lesson.model != body_chosen_model_name()) {
        // The page loads again in the lesson's model, so that its title and model link say so.
        web_lesson_reload(lesson_query(lesson.model == "body", address_value("lesson-resume"),
                                       address_value("lesson-goto"))
                              .c_str());
        for (;;)
            emscripten_sleep(60000); // until the page goes
    }
    lesson_host_start(path, lesson, address_number("lesson-resume"), address_number("lesson-goto"));
    return true;
}

void web_show_band() {
    if (!lesson_host_band_shown()) {
        web_hide_lesson();
        return;
    }
    const LessonBand band = lesson_host_band();
    std::string lines;
    for (const LessonBandLine& line : band.lines) {
        char colour[8] = {};
        std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(line.rgb & 0xFFFFFF));
        lines += std::string(colour) + " " + line.text + "\n";
    }
    web_show_lesson(lines.c_str(), band.nextEnabled ? 1 : 0, band.status.c_str());
}

bool web_lesson_restart() {
    const char* arguments[8] = {};
    const int count = lesson_host_restart_arguments(arguments, 6);
    if (count == 0) return false;
    // The window's arguments as the address's: --lesson PATH, --lesson-resume N, --lesson-goto N.
    std::string resume, goTo;
    for (int i = 2; i + 1 < count; i += 2)
        (std::string(arguments[i]) == "--lesson-resume" ? resume : goTo) = arguments[i + 1];
    web_lesson_reload(lesson_query(bodyModelChosen != 0, resume, goTo).c_str());
    return true;
}
