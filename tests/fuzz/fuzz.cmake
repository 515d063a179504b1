# Fuzzing harnesses, one for each parser of outside input: tests/fuzz/fuzz_NAME.cpp defines
# LLVMFuzzerTestOneInput. Built with clang and -DVAPORA_FUZZ=ON a harness links libFuzzer
# (bench/fuzz_long.sh runs them for minutes); otherwise it links replay_inputs.cpp, which runs
# given inputs once each, so that the sanitizer build replays the corpora too. Either way the
# test fuzz.NAME runs every input of the harness's corpus once: tests/fuzz/corpus/NAME (the
# crash inputs found so far, and small seeds) and the repository's own files named as SEEDS
# (globs, looked up when the test runs; a missing one is left out).
#
# A new parser is a harness file and one call:
#   vapora_fuzz_target(NAME LIBRARIES library... SOURCES file... SEEDS glob...)
function(vapora_fuzz_target name)
    cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "" "SOURCES;LIBRARIES;SEEDS;FIXTURES")
    set(target fuzz-${name})
    add_executable(${target} ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_${name}.cpp ${FUZZ_SOURCES})
    target_link_libraries(${target} PRIVATE ${FUZZ_LIBRARIES})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    if(VAPORA_FUZZ)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    else()
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_inputs.cpp)
    endif()
    add_dependencies(vapora-fuzz ${target})
    string(REPLACE ";" "|" seeds "${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name}/*;${FUZZ_SEEDS}")
    add_test(NAME fuzz.${name}
        COMMAND ${CMAKE_COMMAND} -DHARNESS=$<TARGET_FILE:${target}> "-DSEEDS=${seeds}"
            -DWORK_DIR=${CMAKE_BINARY_DIR}/fuzz-work/${name} -DLIBFUZZER=${VAPORA_FUZZ}
            -P ${CMAKE_SOURCE_DIR}/tests/fuzz/run_corpus.cmake)
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300)
    if(FUZZ_FIXTURES AND NOT VAPORA_FUZZ)
        set_tests_properties(fuzz.${name} PROPERTIES FIXTURES_REQUIRED "${FUZZ_FIXTURES}")
    endif()
endfunction()

# Every harness, for bench/fuzz_long.sh and a fuzzing build.
add_custom_target(vapora-fuzz)

vapora_fuzz_target(replay_script
    SOURCES ${CMAKE_SOURCE_DIR}/hosts/replay/replay_script.cpp
        ${CMAKE_SOURCE_DIR}/tests/support/test_host.cpp
    LIBRARIES vapora_host_common ${VAPORA_CORE}
    SEEDS ${CMAKE_SOURCE_DIR}/tests/scenarios/*.script ${CMAKE_SOURCE_DIR}/docs/figures/*.script)
vapora_fuzz_target(run_csv
    SOURCES ${CMAKE_SOURCE_DIR}/tests/support/test_host.cpp
    LIBRARIES vapora_plot vapora_host_common ${VAPORA_CORE}
    SEEDS ${CMAKE_BINARY_DIR}/scenario-work/*/*.csv
    FIXTURES recorder_iso_halothane_n2o)
vapora_fuzz_target(lesson_file
    SOURCES ${CMAKE_SOURCE_DIR}/tests/support/test_host.cpp
    LIBRARIES vapora_host_common ${VAPORA_CORE}
    SEEDS ${CMAKE_SOURCE_DIR}/data/lessons/*.lesson ${CMAKE_SOURCE_DIR}/tests/lessons/*.lesson
        ${CMAKE_SOURCE_DIR}/tests/lessons/*/*.lesson)
