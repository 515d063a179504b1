/*
 * Finds the shipped lessons folder, then either lists its lesson files or resolves one name to a
 * path. Listing parses each lesson file in full, since the title is inside it. Nothing is cached,
 * so every call looks at the disk again.
 */
#include "lessons/lesson_list.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

#include "lessons/lesson_file.h"
#include "platform/data_directories.h"

namespace {

const std::string lessonSuffix = ".lesson";

// stat follows symbolic links, so a link to a regular file counts as one.
bool is_regular_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The first match wins and folders are never merged; an empty result means no data directory has
// one. The names from data_directories must end in a slash, as "lessons/" is appended directly.
std::string shipped_folder() {
    for (const std::string& directory : data_directories()) {
        const std::string folder = directory + "lessons/";
        struct stat info {};
        if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return folder;
    }
    return std::string();
}

} // namespace

std::vector<LessonListing> list_shipped_lessons() {
    std::vector<LessonListing> lessons;
    const std::string folder = shipped_folder();
    if (folder.empty()) return lessons;
    DIR* directory = opendir(folder.c_str());
    if (!directory) return lessons;
    while (const dirent* entry = readdir(directory)) {
        const std::string file = entry->d_name;
        // The size test also skips a file named just ".lesson" and keeps the subtraction below
        // from wrapping round.
        if (file.size() <= lessonSuffix.size() ||
            file.compare(file.size() - lessonSuffix.size(), lessonSuffix.size(), lessonSuffix) != 0)
            continue;
        LessonListing listing;
        listing.name = file.substr(0, file.size() - lessonSuffix.size());
        listing.path = folder + file;
        if (!is_regular_file(listing.path)) continue;
        Lesson lesson;
        std::string error;
        // A file that fails to parse stays in the list, with the error in place of its title.
        listing.title = read_lesson_file(listing.path, file, lesson, error)
                            ? lesson.title
                            : "(cannot be played: " + error + ")";
        lessons.push_back(listing);
    }
    closedir(directory);
    // readdir gives entries in no set order.
    std::sort(lessons.begin(), lessons.end(),
              [](const LessonListing& a, const LessonListing& b) { return a.name < b.name; });
    return lessons;
}

bool find_lesson(const std::string& given, std::string& path) {
    path = given;
    if (is_regular_file(given)) return true;
    if (given.empty() || given.find('/') != std::string::npos) return false;
    const std::string folder = shipped_folder();
    if (folder.empty()) return false;
    // The name is tried as given before the suffix is added, so "intro" and "intro.lesson" can
    // both reach intro.lesson.
    for (const std::string& candidate : {folder + given, folder + given + lessonSuffix}) {
        if (is_regular_file(candidate)) {
            path = candidate;
            return true;
        }
    }
    return false;
}

// Titles line up two spaces after the longest name: with "a" and "intro" the width is 5, so "a"
// gets 6 spaces.
std::string lesson_list_text(const std::vector<LessonListing>& lessons) {
    size_t width = 0;
    for (const LessonListing& lesson : lessons)
        width = std::max(width, lesson.name.size());
    std::string text;
    for (const LessonListing& lesson : lessons)
        text += lesson.name + std::string(width - lesson.name.size() + 2, ' ') + lesson.title + "\n";
    return text;
}
