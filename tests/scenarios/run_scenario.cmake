# Runs one scenario: cmake -DREPLAY=... -DPNG_COMPARE=... -DNAME=... -DSCENARIO_DIR=...
# -DGOLDEN_DIR=... -DDATA_DIR=... -DWORK_DIR=... -P run_scenario.cmake
# NAME.script runs against NAME.expected (the output), NAME.expected-status (the exit status,
# when the output does not end with it), NAME.expected-stderr (standard error, when kept) and
# the golden images of its shots.
cmake_minimum_required(VERSION 3.25)

set(script ${SCENARIO_DIR}/${NAME}.script)
set(expected_file ${SCENARIO_DIR}/${NAME}.expected)
set(failed FALSE)

# A fresh work directory with the data files, or with the scenario's own files instead.
# The program also looks for its data files beside its executable, so a scenario with files of
# its own runs a copy of the driver from a directory that holds nothing else.
file(REMOVE_RECURSE ${WORK_DIR} ${WORK_DIR}-bin)
file(MAKE_DIRECTORY ${WORK_DIR})
set(replay ${REPLAY})
if(IS_DIRECTORY ${SCENARIO_DIR}/${NAME}.files)
    file(COPY ${SCENARIO_DIR}/${NAME}.files/ DESTINATION ${WORK_DIR})
    file(COPY ${REPLAY} DESTINATION ${WORK_DIR}-bin)
    get_filename_component(replay_name ${REPLAY} NAME)
    set(replay ${WORK_DIR}-bin/${replay_name})
else()
    file(COPY ${DATA_DIR}/test.tst ${DATA_DIR}/vapora.txt ${DATA_DIR}/vapora-body.txt
        DESTINATION ${WORK_DIR})
endif()

execute_process(COMMAND ${replay} --dir ${WORK_DIR} ${script}
    OUTPUT_VARIABLE actual
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 500)
file(WRITE ${WORK_DIR}/actual.out "${actual}")
file(WRITE ${WORK_DIR}/actual.err "${errors}")

if(NOT EXISTS ${expected_file})
    # Plain messages keep the text as it is; a fatal one would reflow it.
    message("Output:\n${actual}\nStandard error:\n${errors}")
    message(FATAL_ERROR "${NAME}: no ${NAME}.expected (tools/regen-goldens.sh ${NAME} writes it)")
endif()
file(READ ${expected_file} expected)

# The output, exactly.
if(NOT actual STREQUAL expected)
    set(failed TRUE)
    execute_process(COMMAND diff -u ${expected_file} ${WORK_DIR}/actual.out
        OUTPUT_VARIABLE difference RESULT_VARIABLE diff_status)
    if(diff_status EQUAL 1)
        message("${NAME}: the output differs from ${NAME}.expected:\n${difference}")
    else()
        message("${NAME}: the output differs from ${NAME}.expected.\n"
            "Expected:\n${expected}\nActual:\n${actual}")
    endif()
endif()

# The exit status: as written down, else the one the expected output ends with.
set(expected_status 0)
if(EXISTS ${SCENARIO_DIR}/${NAME}.expected-status)
    file(STRINGS ${SCENARIO_DIR}/${NAME}.expected-status status_lines LIMIT_COUNT 1)
    string(STRIP "${status_lines}" expected_status)
elseif("\n${expected}" MATCHES "\nexit ([0-9]+)\n$")
    set(expected_status ${CMAKE_MATCH_1})
endif()
if(NOT status STREQUAL expected_status)
    set(failed TRUE)
    message("${NAME}: exit status ${status}, expected ${expected_status}")
endif()

# Standard error, exactly, where the scenario keeps NAME.expected-stderr (under the sanitizers
# a report there fails the scenario too).
if(EXISTS ${SCENARIO_DIR}/${NAME}.expected-stderr)
    file(READ ${SCENARIO_DIR}/${NAME}.expected-stderr expected_errors)
    if(NOT errors STREQUAL expected_errors)
        set(failed TRUE)
        message("${NAME}: standard error differs from ${NAME}.expected-stderr.\n"
            "Expected:\n${expected_errors}\nActual:\n${errors}")
    endif()
endif()

# Every shot, pixel for pixel against its golden image; a shot without one fails, so that no
# picture goes unchecked.
file(READ ${script} script_text)
string(REGEX MATCHALL "\n[ \t]*shot(43)?[ \t]+[^ \t\r\n]+[ \t]+[^ \t\r\n]+" shots "\n${script_text}")
foreach(shot IN LISTS shots)
    string(REGEX REPLACE "^\n[ \t]*shot(43)?[ \t]+[^ \t\r\n]+[ \t]+" "" image "${shot}")
    if(NOT EXISTS ${GOLDEN_DIR}/${image})
        set(failed TRUE)
        message("${NAME}: the shot ${image} has no golden image "
            "(tools/regen-goldens.sh ${NAME} writes it)")
        continue()
    endif()
    if(NOT EXISTS ${WORK_DIR}/${image})
        set(failed TRUE)
        message("${NAME}: the shot ${image} was not written")
        continue()
    endif()
    execute_process(COMMAND ${PNG_COMPARE} ${WORK_DIR}/${image} ${GOLDEN_DIR}/${image}
        OUTPUT_VARIABLE comparison ERROR_VARIABLE comparison_errors RESULT_VARIABLE compared)
    if(NOT compared EQUAL 0)
        set(failed TRUE)
        message("${NAME}: ${image} differs from its golden image: ${comparison}${comparison_errors}")
    endif()
endforeach()

if(failed)
    message("Standard error of the run:\n${errors}")
    message(FATAL_ERROR "${NAME} failed; its work directory is ${WORK_DIR}")
endif()
