// Lesson files read into steps and actions, their refusals line by line, the help text's
// exercises as the lessons' quotes are checked against them, and the window's band.
#include <gtest/gtest.h>

#include <string>

#include "hosts/sdl/lesson_band_layout.h"
#include "lessons/lesson_file.h"
#include "lessons/lesson_help.h"
#include "platform/keymap.h"

namespace {

// Feeds short texts to the lesson parser and compares the lesson it builds, or the line and
// message with which it refuses. A lesson keeps one list of actions, and its steps mark ranges in
// that list. The later tests take the functions a lesson's quotes depend on, which cut an exercise
// out of the help text and look for words and figures in it, and the sizes of the band that shows
// the captions.
TEST(LessonFile, StepsHoldTheirCaptionsAnswersAndActions) {
    const std::string text = "title Two steps\r\n"
                             "exercise 3\n"
                             "model body   # the body model's help text\n"
                             "# a comment\n"
                             "caption First line,\n"
                             "caption second line.\n"
                             "key down 3   # Halothane\n"
                             "type Lowsol # and all\n"
                             "question Which rises faster?\n"
                             "question (one more line)\n"
                             "answer Halothane\n"
                             "right Halothane + N2O\n"
                             "wait 2.5 at X10\n"
                             "expect Alveolar of Halothane + N2O above Alveolar of halothane\n"
                             "expect Brain reads >= 0.4 %\n"
                             "quote Brain reads 0.4 %\n"
                             "pause\n";
    Lesson lesson;
    LessonError error;
    // ASSERT ends the test on a refusal, since the indexing below would otherwise reach into empty
    // lists.
    ASSERT_TRUE(parse_lesson(text, lesson, error)) << error.line << ": " << error.message;
    EXPECT_EQ(lesson.title, "Two steps");
    EXPECT_EQ(lesson.exercise, 3);
    EXPECT_EQ(lesson.model, "body");
    // Neighbouring caption lines make one step, the question lines with their answers the second,
    // and pause the third.
    ASSERT_EQ(lesson.steps.size(), 3u);
    EXPECT_EQ(lesson.steps[0].lines.size(), 2u);
    EXPECT_EQ(lesson.steps[0].firstAction, 0u);
    // The end is one past the step's last action: key and type are actions 0 and 1, so it is 2.
    EXPECT_EQ(lesson.steps[0].endAction, 2u);
    EXPECT_EQ(lesson.steps[1].kind, LessonStepKind::question);
    EXPECT_EQ(lesson.steps[1].lines.size(), 2u);
    // Counted from 0 over answer and right lines together: Halothane is 0, Halothane + N2O is 1.
    EXPECT_EQ(lesson.steps[1].rightAnswer, 1);
    // wait and the two expect lines are actions 2, 3 and 4. The quote adds none, as it is stored
    // in the expect above it.
    EXPECT_EQ(lesson.steps[1].endAction, 5u);
    EXPECT_EQ(lesson.steps[2].kind, LessonStepKind::pause);
    ASSERT_EQ(lesson.actions.size(), 5u);
    EXPECT_EQ(lesson.actions[0].keyWord, keyWordDown);
    EXPECT_EQ(lesson.actions[0].keyCount, 3);
    EXPECT_EQ(lesson.actions[1].text, "Lowsol # and all"); // typed as it stands
    // Minutes in the file, seconds in the action: 2.5 * 60 = 150.
    EXPECT_EQ(lesson.actions[2].waitSeconds, 150);
    // The number of the speed setting, not its factor: X10 gives 1.
    EXPECT_EQ(lesson.actions[2].speed, 1);
    const LessonClaim& against = lesson.actions[3].claim;
    EXPECT_EQ(against.kind, LessonClaimKind::levelAgainst);
    EXPECT_TRUE(against.series.withN2O);
    EXPECT_EQ(against.otherSeries.agentName, "halothane");
    const LessonAction& readout = lesson.actions[4];
    EXPECT_EQ(readout.claim.kind, LessonClaimKind::readout);
    EXPECT_EQ(readout.claim.compare, LessonCompare::greaterOrEqual);
    // Kept as text, the form in which quote_holds_number looks for a figure.
    EXPECT_EQ(readout.claim.numberText, "0.4");
    EXPECT_EQ(readout.quote, "Brain reads 0.4 %");
    EXPECT_EQ(readout.quoteLine, 16);
    EXPECT_EQ(lesson_step_of_action(lesson, 4), 1u);
}

TEST(LessonFile, BadLinesAreRefusedWithTheirLine) {
    const struct {
        const char* body; // after "title T\ncaption C\n", from line 3
        int line;
        // Compared whole, so a new command or organ also changes the lists quoted in these
        // messages.
        const char* message;
    } cases[] = {
        {"key pagedown", 3, "key: unknown key name 'pagedown'"},
        {"key up 0", 3, "key: COUNT must be a whole number from 1 to 10000"},
        {"wait", 3, "wait: expects MINUTES [at real|X10|X60], such as wait 2 at X10"},
        {"wait at X10", 3, "wait: expects MINUTES [at real|X10|X60], such as wait 2 at X10"},
        {"wait 2 at X20", 3, "wait: expects MINUTES [at real|X10|X60], such as wait 2 at X10"},
        {"question Why?\nkey up", 3,
         "question: needs two to four answers (answer and right lines), one of them right; it "
         "has 0"},
        {"question Why?\nanswer A\nanswer B\npause", 3,
         "question: needs two to four answers (answer and right lines), one of them right; it "
         "has 2, none right"},
        {"question Why?\nright A\nright B", 5, "right: a question has one right answer"},
        {"answer A", 3, "answer: an answer belongs to the question lines just above it"},
        {"expect Liver of Isoflurane = 1 MAC", 3,
         "expect: unknown organ 'Liver' (Inspired, Alveolar, Arterial, Venous, Brain, Muscle, "
         "Fat)"},
        {"expect Alveolar of Isoflurane = high MAC", 3,
         "expect: 'high' is no number (such as 0.4 or 3.2)"},
        {"expect Inspired reads 1.2 %", 3,
         "expect: reads: the readouts are those of Alveolar, Venous, Brain, Muscle and Fat"},
        {"expect Alveolar of Isoflurane", 3,
         "expect: expects ORGAN of SERIES OP NUMBER MAC, ORGAN of SERIES above|below ORGAN of "
         "SERIES, ORGAN reads [OP] NUMBER %, or screen shows TEXT"},
        {"quote words", 3, "quote: belongs to the expect line just above it"},
        {"title Again", 3, "title: a lesson has one title"},
        {"press up", 3,
         "unknown command 'press' (title exercise model caption question answer right pause "
         "key type wait expect quote)"},
        {"model", 3, "model: expects body or classic"},
        {"model Body", 3, "model: expects body or classic"},
        {"model body classic", 3, "model: expects body or classic"},
        {"model body", 3, "model: comes before the steps"},
        {"caption 1\ncaption 2\ncaption 3\ncaption 4\ncaption 5", 7,
         "caption: at most 5 lines to a caption"},
        {"caption \x01", 3, "caption: only printable ASCII characters can be shown"},
        {"type \x7f", 3, "type: only printable ASCII characters can be typed"},
    };
    for (const auto& c : cases) {
        // Fresh objects for each case, so a message left by an earlier refusal cannot pass for
        // this one.
        Lesson lesson;
        LessonError error;
        EXPECT_FALSE(parse_lesson(std::string("title T\ncaption C\n") + c.body, lesson, error))
            << c.body;
        EXPECT_EQ(error.line, c.line) << c.body;
        EXPECT_EQ(error.message, c.message) << c.body;
    }
    // One lesson and one error serve all the calls from here on, so parse_lesson must not let an
    // earlier text show through in a later result.
    Lesson lesson;
    LessonError error;
    EXPECT_FALSE(parse_lesson("caption C\n", lesson, error));
    EXPECT_EQ(error.message, "a lesson begins with its title line");
    EXPECT_FALSE(parse_lesson("title T\nkey up\n", lesson, error));
    EXPECT_EQ(error.message,
              "key: comes after the first caption, question or pause, when the student goes on");
    // The quote is in its right place below an expect; what is lacking is an exercise line to say
    // where in the help text to look.
    EXPECT_FALSE(parse_lesson("title T\ncaption C\nexpect Brain reads 1 %\nquote x\n", lesson,
                              error));
    EXPECT_EQ(error.message, "quote: the lesson names no exercise of the help text");
    EXPECT_FALSE(parse_lesson("title T\nmodel body\nmodel classic\ncaption C\n", lesson, error));
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.message, "model: a lesson plays in one model");
    ASSERT_TRUE(parse_lesson("title T\ncaption C\n", lesson, error));
    // The same object was just passed with a text that names a model, so this also shows that
    // nothing of it stays behind.
    EXPECT_EQ(lesson.model, ""); // the model the user chose
    EXPECT_EQ(lesson_help_file_name(lesson.model), std::string("vapora.txt"));
    EXPECT_EQ(lesson_help_file_name("body"), std::string("vapora-body.txt"));
    // A screen's figure is its text's first number, which a quote must hold.
    ASSERT_TRUE(parse_lesson("title T\ncaption C\nexpect screen shows MAC  0.91 at 80\n", lesson,
                             error));
    // The text holds two numbers, 0.91 and 80, and the words before the first are passed over.
    EXPECT_EQ(lesson.actions[0].claim.numberText, "0.91");
    EXPECT_FALSE(parse_lesson("title T\n", lesson, error));
    EXPECT_EQ(error.message, "no steps: a lesson needs a caption, a question or a pause");
    const char withNul[] = "title T\ncaption C\nkey up\0\n";
    // The length is given because a string built from the pointer alone would end at the inner
    // NUL, and the parser would not meet it. The 1 taken off is the array's own closing NUL.
    EXPECT_FALSE(parse_lesson(std::string(withNul, sizeof withNul - 1), lesson, error));
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.message, "a NUL byte: a lesson is text");
}

TEST(LessonHelp, ExercisesAndQuotes) {
    // Form feeds divide the pages. EXERCISE 1 is only mentioned inside the INTRO page, while
    // exercise 2 heads two pages.
    const std::string help = "INTRO 1/3\r\nEXERCISE 1 is named here only\r\n\f\r\n"
                             "EXERCISE 2: speed                 2/3\r\nAlveolar reads\r\n"
                             "   3.2 % at two minutes.\r\n\f\r\n"
                             "EXERCISE 2 continued: more\r\nBrain 4.0 %\r\n";
    // The number is listed once although two pages carry it.
    EXPECT_EQ(help_exercise_numbers(help), "2");
    const std::string two = help_exercise_text(help, 2);
    // Runs of white space count as one space on both sides: the help breaks and indents the line
    // after "reads", and the quote has two spaces after the percent sign.
    EXPECT_TRUE(help_text_holds(two, "Alveolar reads 3.2 %  at two minutes"));
    // This figure is on the continued page, so the exercise's text has to include both pages.
    EXPECT_TRUE(help_text_holds(two, "Brain 4.0 %"));
    EXPECT_FALSE(help_text_holds(two, "Alveolar reads 3.1 % at two minutes"));
    EXPECT_TRUE(help_exercise_text(help, 1).empty());
    EXPECT_TRUE(quote_holds_number("reads 3.2 % at two minutes.", "3.2"));
    // The last point ends the sentence and is not part of the number.
    EXPECT_TRUE(quote_holds_number("at 3.2.", "3.2"));
    // A figure must stand as a whole number: 3.2 is found neither inside 13.2 nor at the start of
    // 3.25.
    EXPECT_FALSE(quote_holds_number("reads 13.2 %", "3.2"));
    EXPECT_FALSE(quote_holds_number("reads 3.25 %", "3.2"));
    EXPECT_FALSE(quote_holds_number("reads 3.1 %", "3.2"));
    // Words count as well: "half" stands for 0.5.
    EXPECT_TRUE(quote_holds_number("under half a MAC", "0.5"));
}

} // namespace

namespace {

// The window's band: at full screen on the displays of lecture rooms a line is at least 1/40
// of the height, and the widest line fits the width; in a small window the font's own size.
TEST(LessonBand, LinesAreReadableAndFit) {
    const struct {
        int width, height;
    } outputs[] = {{1920, 1080}, {1024, 768}, {1280, 1024}, {1400, 1050}, {3840, 2160},
                   {1280, 800}};
    for (const auto& output : outputs) {
        const LessonBandLayout layout = lesson_band_layout(output.width, output.height);
        // Multiplied rather than divided, as integer division would round the limit down: 768 / 40
        // is 19.2, so a line needs 20 pixels, but the quotient 19 would let 19 pass.
        EXPECT_GE(layout.lineHeight * 40, output.height) << output.width << "x" << output.height;
        EXPECT_LE(layout.cellWidth * lessonBandColumns, output.width) << output.width;
        // More than half the height must remain beside the band: at 1080 the band has to stay
        // below 540.
        EXPECT_GT(output.height - layout.height, output.height / 2) << output.height;
    }
    // One fortieth of 240 is only 6 pixels, so the size here comes from the lower limit and not
    // from the height.
    const LessonBandLayout small = lesson_band_layout(320, 240);
    EXPECT_EQ(small.lineHeight, 14);
    EXPECT_EQ(small.cellWidth, 8);
}

} // namespace
