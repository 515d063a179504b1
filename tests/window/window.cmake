# The window program's ends on SDL's dummy video driver: each stop signal, "Quit Program", and
# a stop signal while the help viewer reads an endless file. Each case of
# tests/window/window_test.sh is one test.
foreach(case stop_signals quit_program endless_help)
    add_test(NAME window.${case}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/window_test.sh ${case}
            $<TARGET_FILE:vapora> ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/window-work/${case})
    set_tests_properties(window.${case} PROPERTIES TIMEOUT 120)
endforeach()
