// The help text's exercises beside the lessons that play them: a lesson's quote lines must be
// the help text's own words, so that the two cannot say different things.
#pragma once

#include <string>

// The help text whose exercises a lesson quotes: the body model's for a lesson played in it.
const char* lesson_help_file_name(const std::string& lessonModel);
// The text of exercise number of the help text (every page whose heading begins "EXERCISE N:"
// or "EXERCISE N continued"), with each run of spaces and line ends as one space; empty when
// the help text has no such exercise.
std::string help_exercise_text(const std::string& helpText, int number);
// The exercise numbers the help text has, in order.
std::string help_exercise_numbers(const std::string& helpText);
// Whether quote, its spaces taken as above, is in exerciseText.
bool help_text_holds(const std::string& exerciseText, const std::string& quote);
// Whether number, as written, stands in quote as a number of its own (not inside 13.2 or
// 3.25); a quote in words alone ("under half a MAC") and a claim with no number pass.
bool quote_holds_number(const std::string& quote, const std::string& number);
