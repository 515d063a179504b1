# Reliability tests: the sanitizer build's own checks, key fuzzing on virtual time, bad data
# files and the failure paths. The scenario tests named reliability_* run with the others.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

if(VAPORA_SANITIZE)
    # A leak, a read past a buffer and undefined behaviour each end a process with status 86.
    add_executable(sanitizer-probe ${CMAKE_SOURCE_DIR}/tests/reliability/sanitizer_probe.cpp)
    # mode=report: UBSan's object-size check may see the read past the buffer before ASan does.
    foreach(probe "clean=" "leak=LeakSanitizer: detected memory leaks"
                  "overflow=heap-buffer-overflow|insufficient space for an object"
                  "undefined=runtime error: signed integer overflow")
        string(FIND "${probe}" "=" split)
        string(SUBSTRING "${probe}" 0 ${split} mode)
        math(EXPR split "${split} + 1")
        string(SUBSTRING "${probe}" ${split} -1 report)
        add_test(NAME reliability.sanitizer_catches_${mode}
            COMMAND ${CMAKE_COMMAND} -DPROBE=$<TARGET_FILE:sanitizer-probe> -DMODE=${mode}
                "-DREPORT=${report}"
                -P ${CMAKE_SOURCE_DIR}/tests/reliability/expect_sanitizer_report.cmake)
    endforeach()
endif()

# A short bounded key fuzz with a fixed seed: 480 runs, about half a million keys on virtual
# time (bench/fuzz_long.sh runs the long one).
add_test(NAME reliability.fuzz_keys
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/fuzz_keys.py
        --replay $<TARGET_FILE:vapora-replay> --data ${CMAKE_BINARY_DIR}
        --work ${CMAKE_BINARY_DIR}/reliability-work/fuzz_keys --seed 1 --runs 480 --keys 2500
        --jobs 4 --timeout 120)
set_tests_properties(reliability.fuzz_keys PROPERTIES TIMEOUT 300)
# The same with the body model and its breathing system dialog.
add_test(NAME reliability.fuzz_keys_body
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/fuzz_keys.py
        --replay $<TARGET_FILE:vapora-replay> --data ${CMAKE_BINARY_DIR}
        --work ${CMAKE_BINARY_DIR}/reliability-work/fuzz_keys_body --seed 1 --runs 160 --keys 2500
        --jobs 4 --timeout 120 --model body)
set_tests_properties(reliability.fuzz_keys_body PROPERTIES TIMEOUT 300)

# Bad data files, as a table (tests/reliability/bad_files.py lists the cases).
add_test(NAME reliability.bad_files
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/reliability/bad_files.py
        --replay $<TARGET_FILE:vapora-replay> --data ${CMAKE_BINARY_DIR}
        --work ${CMAKE_BINARY_DIR}/reliability-work/bad_files)
set_tests_properties(reliability.bad_files PROPERTIES TIMEOUT 300)

# The failing ends through the whole program, each on a host that reports the screen and the
# keyboard buffer as the process ends.
add_executable(reliability-exit-tests ${CMAKE_SOURCE_DIR}/tests/reliability/exit_paths_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/reliability/exit_host.cpp)
target_link_libraries(reliability-exit-tests PRIVATE ${VAPORA_CORE} GTest::gtest_main)
target_include_directories(reliability-exit-tests PRIVATE ${CMAKE_SOURCE_DIR})
add_dependencies(reliability-exit-tests vapora-data)
add_test(NAME reliability.exit_paths COMMAND reliability-exit-tests
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
