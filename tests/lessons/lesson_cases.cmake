# The lesson player's refusals and failures, each in vapora-replay:
#   a false claim: status 1, one line for each claim that does not hold, naming the file, the
#   line and the value seen;
#   bad lesson files (an unknown key name, a wait without a number, a question without answers,
#   a line of 10 MB, a missing file): status 2, one line naming the file and the line, and the
#   program never started (nothing on standard output);
#   a help text whose exercise says another figure than the screen shows: the lesson quoting it
#   fails;
#   every exercise of the help text, and of the body model's, has a shipped lesson in its model.
cmake_minimum_required(VERSION 3.25)
set(cases ${SOURCE_DIR}/tests/lessons)
set(failures "")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${DATA_DIR}/test.tst ${DATA_DIR}/vapora.txt ${DATA_DIR}/vapora-body.txt
    DESTINATION ${WORK_DIR})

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

# The body model's help text as if its exercise 3 gave desflurane's blood/gas coefficient as
# 0.42 where the parameters viewer shows 0.45.
file(READ ${DATA_DIR}/vapora-body.txt body_help_text)
set(right_words "Their blood/gas coefficients are 0.45 and 0.65.")
string(FIND "${body_help_text}" "${right_words}" at)
if(at LESS 0)
    set(failures "${failures}\nthe body help text's exercise 3 no longer says '${right_words}'")
endif()
string(REPLACE "${right_words}" "Their blood/gas coefficients are 0.42 and 0.65." wrong_text
    "${body_help_text}")
file(WRITE ${WORK_DIR}/vapora-body.txt "${wrong_text}")
set(quote_error "vapora-replay: [^\n]*11-body-desflurane-sevoflurane.lesson:[0-9]+: quote: the body \
model's help text's exercise 3 does not say this\n")
check_lesson("a body help figure that the screen does not show"
    ${SOURCE_DIR}/data/lessons/11-body-desflurane-sevoflurane.lesson 1
    "${quote_error}${quote_error}"
    "lesson [^\n]*11-body-desflurane-sevoflurane.lesson: 2 of [0-9]+ claims do not hold\n")
file(WRITE ${WORK_DIR}/vapora-body.txt "${body_help_text}")

# Every exercise of each help text has a lesson that plays it (and so checks its words): the
# classic help text's in the classic model, the body model's help text's in the body model.
string(ASCII 12 form_feed)
file(GLOB shipped ${SOURCE_DIR}/data/lessons/*.lesson)
set(played_classic "")
set(played_body "")
foreach(lesson ${shipped})
    file(STRINGS ${lesson} model_lines REGEX "^model body")
    set(model classic)
    if(model_lines)
        set(model body)
    endif()
    file(STRINGS ${lesson} exercise_lines REGEX "^exercise [0-9]+")
    foreach(line ${exercise_lines})
        string(REGEX MATCH "[0-9]+" number "${line}")
        list(APPEND played_${model} ${number})
    endforeach()
endforeach()
foreach(model classic body)
    if(model STREQUAL "body")
        set(text "${body_help_text}")
        set(help_name "the body model's help text")
    else()
        set(text "${help_text}")
        set(help_name "the help text")
    endif()
    string(REGEX MATCHALL "${form_feed}[\r\n]*EXERCISE [0-9]+:" headings "${text}")
    if(NOT headings)
        set(failures "${failures}\n${help_name} has no exercises")
    endif()
    foreach(heading ${headings})
        string(REGEX MATCH "[0-9]+" number "${heading}")
        list(FIND played_${model} ${number} found)
        if(found LESS 0)
            set(failures "${failures}\n${help_name}'s exercise ${number} has no lesson in the ${model} model in data/lessons")
        endif()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
