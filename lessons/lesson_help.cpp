/*
 * Cuts the help text into pages at form feeds, picks the pages headed with one exercise number,
 * and joins them into a single string with its white space collapsed. Quotes are then searched for
 * in that string. help_text_holds collapses only the quote, so its exerciseText must already have
 * come through help_exercise_text.
 */
#include "lessons/lesson_help.h"

#include <cctype>
#include <vector>

namespace {

// A space is written only when another character follows it, so white space at either end
// vanishes: " a \n b " becomes "a b".
std::string spaces_collapsed(const std::string& text) {
    std::string out;
    bool space = false;
    for (char ch : text) {
        if (std::isspace(static_cast<unsigned char>(ch))) {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += ch;
    }
    return out;
}

// The number of the exercise a page heading names ("EXERCISE 8: ..." or "EXERCISE 8
// continued: ..."), or 0 for another page.
int exercise_of_page(const std::string& page) {
    size_t at = 0;
    while (at < page.size() && (page[at] == '\n' || page[at] == '\r'))
        ++at;
    const std::string heading = "EXERCISE ";
    if (page.compare(at, heading.size(), heading) != 0) return 0;
    at += heading.size();
    int number = 0;
    size_t digits = 0;
    // Three digits at most are read. In "EXERCISE 1234:" the character after 123 is another digit,
    // neither a colon nor " continued", so the page counts as no exercise.
    while (at < page.size() && std::isdigit(static_cast<unsigned char>(page[at])) && digits < 3) {
        number = number * 10 + (page[at++] - '0');
        ++digits;
    }
    if (digits == 0 || at >= page.size()) return 0;
    return page[at] == ':' || page.compare(at, 10, " continued") == 0 ? number : 0;
}

// The help text's pages, which form feeds divide.
std::vector<std::string> pages_of(const std::string& helpText) {
    std::vector<std::string> pages;
    size_t start = 0;
    // The <= gives a last, empty page to a text that ends in a form feed, and one empty page to an
    // empty text.
    while (start <= helpText.size()) {
        size_t end = helpText.find('\f', start);
        if (end == std::string::npos) end = helpText.size();
        pages.push_back(helpText.substr(start, end - start));
        start = end + 1;
    }
    return pages;
}

bool is_number_character(char ch) {
    return std::isdigit(static_cast<unsigned char>(ch)) || ch == '.';
}

} // namespace

const char* lesson_help_file_name(const std::string& lessonModel) {
    return lessonModel == "body" ? "vapora-body.txt" : "vapora.txt";
}

std::string help_exercise_text(const std::string& helpText, int number) {
    std::string text;
    for (const std::string& page : pages_of(helpText))
        if (exercise_of_page(page) == number) text += page + "\n";
    return spaces_collapsed(text);
}

std::string help_exercise_numbers(const std::string& helpText) {
    std::string numbers;
    int last = 0;
    for (const std::string& page : pages_of(helpText)) {
        const int number = exercise_of_page(page);
        // Drops a repeat only when it directly follows: pages headed 8, 8 continued and 9 give "8
        // 9".
        if (number == 0 || number == last) continue;
        numbers += (numbers.empty() ? "" : " ") + std::to_string(number);
        last = number;
    }
    return numbers;
}

bool help_text_holds(const std::string& exerciseText, const std::string& quote) {
    const std::string words = spaces_collapsed(quote);
    // An empty string would be found in any text, so a quote of nothing but white space is refused
    // first.
    return !words.empty() && exerciseText.find(words) != std::string::npos;
}

bool quote_holds_number(const std::string& quote, const std::string& number) {
    if (number.empty()) return true;
    bool digits = false;
    for (char ch : quote)
        digits = digits || std::isdigit(static_cast<unsigned char>(ch));
    if (!digits) return true;
    // A match inside a longer number doesn't settle it; the search moves on one character. For "2"
    // in "2.5, then 2." the first match fails because .5 follows, and the second passes because
    // its full stop ends the quote.
    for (size_t at = quote.find(number); at != std::string::npos;
         at = quote.find(number, at + 1)) {
        const size_t end = at + number.size();
        const bool before = at > 0 && is_number_character(quote[at - 1]);
        // A full stop after the number may end the sentence.
        const bool after = end < quote.size() && is_number_character(quote[end]) &&
                           !(quote[end] == '.' &&
                             (end + 1 == quote.size() ||
                              !std::isdigit(static_cast<unsigned char>(quote[end + 1]))));
        if (!before && !after) return true;
    }
    return false;
}
