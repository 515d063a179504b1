// Where the lesson's band goes in the window and how large its text is drawn: a line at least
// 1/40 of the output's height, as far as the widest line still fits the width, and never below
// the font's own size.
#pragma once

constexpr int lessonBandTextLines = 6; // a caption's lines, or a question's and its answers
constexpr int lessonBandColumns = 76;  // the widest line, with its margin

struct LessonBandLayout {
    int lineHeight = 0; // pixels of one text line
    int cellWidth = 0;  // pixels of one character
    int height = 0;     // of the whole band, at the bottom of the output
};

// The band for an output of the given size.
LessonBandLayout lesson_band_layout(int outputWidth, int outputHeight);
