# The lesson player's refusals and failures, each in vapora-replay:
#   a false claim: status 1, one line for each claim that does not hold, naming the file, the
#   line and the value seen;
#   bad lesson files (an unknown key name, a wait without a number, a question without answers,
#   a line of 10 MB, a missing file): status 2, one line naming the file and the line, and the
#   program never started (nothing on standard output);
#   a help text whose exercise says another figure than the screen shows: the lesson quoting it
#   fails;
#   every exercise of the help text has a shipped lesson.
cmake_minimum_required(VERSION 3.25)
set(cases ${SOURCE_DIR}/tests/lessons)
set(failures "")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${DATA_DIR}/test.tst ${DATA_DIR}/vapora.txt DESTINATION ${WORK_DIR})

# Plays LESSON; the status must be STATUS, standard error must match ERRORS whole and standard
# output OUTPUT whole (regular expressions).
function(check_lesson name lesson status errors output)
    execute_process(COMMAND ${REPLAY} --dir ${WORK_DIR} --lesson ${lesson}
        OUTPUT_VARIABLE actual_output ERROR_VARIABLE actual_errors RESULT_VARIABLE actual_status
        TIMEOUT 120)
    if(NOT actual_status EQUAL status OR NOT actual_errors MATCHES "^${errors}$"
       OR NOT actual_output MATCHES "^${output}$")
        string(SUBSTRING "${actual_errors}" 0 2000 shown_errors)
        set(failures "${failures}\n${name}: status ${actual_status} (wanted ${status})\n"
            "standard error:\n${shown_errors}\nstandard output:\n${actual_output}" PARENT_SCOPE)
    endif()
endfunction()

set(seen "[0-9]+\\.[0-9]+")
check_lesson("a false claim" ${cases}/false_claim.lesson 1
    "vapora-replay: [^\n]*false_claim.lesson:11: expect Alveolar reads 0.9 %: seen 0.5 %\n\
vapora-replay: [^\n]*false_claim.lesson:12: expect Brain of Isoflurane above Alveolar of \
Isoflurane: seen ${seen} MAC against ${seen} MAC\n\
vapora-replay: [^\n]*false_claim.lesson:13: expect Alveolar of Halothane >= 0.1 MAC: seen \
Halothane is not displayed \\(displayed: Isoflurane\\)\n"
    "lesson [^\n]*false_claim.lesson: 3 of 4 claims do not hold\n")

check_lesson("an unknown key name" ${cases}/unknown_key.lesson 2
    "vapora-replay: [^\n]*unknown_key.lesson:4: key: unknown key name 'pagedown'\n" "")
check_lesson("a wait without a number" ${cases}/wait_without_number.lesson 2
    "vapora-replay: [^\n]*wait_without_number.lesson:4: wait: expects MINUTES \\[at \
real\\|X10\\|X60\\], such as wait 2 at X10\n" "")
check_lesson("a question without answers" ${cases}/question_without_answers.lesson 2
    "vapora-replay: [^\n]*question_without_answers.lesson:2: question: needs two to four \
answers \\(answer and right lines\\), one of them right; it has 0\n" "")
check_lesson("a missing file" ${WORK_DIR}/no-such.lesson 2
    "vapora-replay: cannot read lesson [^\n]*no-such.lesson: No such file or directory\n" "")

string(REPEAT "0123456789" 1048576 ten_megabytes)
file(WRITE ${WORK_DIR}/long_line.lesson "title A caption of 10 MB\ncaption ${ten_megabytes}\n")
set(ten_megabytes "")
check_lesson("a line of 10 MB" ${WORK_DIR}/long_line.lesson 2
    "vapora-replay: [^\n]*long_line.lesson:2: a line longer than 1000 bytes\n" "")

# The help text as if its exercise 8 still said 3.1 % where the screen reads 3.2 %.
file(READ ${DATA_DIR}/vapora.txt help_text)
set(right_words "Alveolar reads 3.2 % at two minutes")
string(FIND "${help_text}" "${right_words}" at)
if(at LESS 0)
    set(failures "${failures}\nthe help text's exercise 8 no longer says '${right_words}'")
endif()
string(REPLACE "${right_words}" "Alveolar reads 3.1 % at two minutes" wrong_text "${help_text}")
file(WRITE ${WORK_DIR}/vapora.txt "${wrong_text}")
check_lesson("a help figure that the screen does not show"
    ${SOURCE_DIR}/data/lessons/08-modern-agents.lesson 1
    "vapora-replay: [^\n]*08-modern-agents.lesson:[0-9]+: quote: the help text's exercise 8 does \
not say this\n"
    "lesson [^\n]*08-modern-agents.lesson: 1 of [0-9]+ claims do not hold\n")
file(WRITE ${WORK_DIR}/vapora.txt "${help_text}")

# Every exercise of the help text has a lesson that plays it (and so checks its words).
string(ASCII 12 form_feed)
string(REGEX MATCHALL "${form_feed}[\r\n]*EXERCISE [0-9]+:" headings "${help_text}")
file(GLOB shipped ${SOURCE_DIR}/data/lessons/*.lesson)
set(played "")
foreach(lesson ${shipped})
    file(STRINGS ${lesson} exercise_lines REGEX "^exercise [0-9]+")
    foreach(line ${exercise_lines})
        string(REGEX MATCH "[0-9]+" number "${line}")
        list(APPEND played ${number})
    endforeach()
endforeach()
if(NOT headings)
    set(failures "${failures}\nthe help text has no exercises")
endif()
foreach(heading ${headings})
    string(REGEX MATCH "[0-9]+" number "${heading}")
    list(FIND played ${number} found)
    if(found LESS 0)
        set(failures "${failures}\nthe help text's exercise ${number} has no lesson in data/lessons")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
