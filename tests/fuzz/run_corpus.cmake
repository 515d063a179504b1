# Runs every input of a harness's corpus once: the seeds (a |-separated list of globs) are
# copied into WORK_DIR/corpus, then HARNESS runs them (with -runs=0 when it is libFuzzer's).
#   cmake -DHARNESS=... -DSEEDS=... -DWORK_DIR=... -DLIBFUZZER=ON|OFF -P run_corpus.cmake
file(REMOVE_RECURSE ${WORK_DIR}/corpus)
file(MAKE_DIRECTORY ${WORK_DIR}/corpus)
string(REPLACE "|" ";" globs "${SEEDS}")
set(count 0)
foreach(glob ${globs})
    file(GLOB found LIST_DIRECTORIES false ${glob})
    foreach(seed ${found})
        # Seeds of different folders may share a name.
        string(MD5 key "${seed}")
        get_filename_component(base ${seed} NAME)
        file(COPY_FILE ${seed} ${WORK_DIR}/corpus/${key}-${base})
        math(EXPR count "${count} + 1")
    endforeach()
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "no input found in ${SEEDS}")
endif()
if(LIBFUZZER)
    set(options -runs=0)
endif()
execute_process(COMMAND ${HARNESS} ${options} ${WORK_DIR}/corpus RESULT_VARIABLE result
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HARNESS} failed (${result}) on its corpus of ${count} inputs:\n${output}")
endif()
message(STATUS "${count} inputs run through ${HARNESS}")
