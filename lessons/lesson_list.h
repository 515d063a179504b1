// The shipped lessons: the lessons/ folder of the first data directory that has one (beside the
// program, then where the package installs them), listed by name and title.
#pragma once

#include <string>
#include <vector>

struct LessonListing {
    std::string name;  // the file's name without ".lesson": what `--lesson NAME` takes
    std::string path;
    std::string title; // or why the file cannot be played
};

std::vector<LessonListing> list_shipped_lessons(); // by name
// A lesson named on the command line: a file as given, or else, for a plain name, the shipped
// lesson of that name (with or without ".lesson"). False when neither exists; path is then the
// name as given.
bool find_lesson(const std::string& given, std::string& path);
// The listing `vapora --lesson` prints: one line a lesson, "NAME  TITLE".
std::string lesson_list_text(const std::vector<LessonListing>& lessons);
