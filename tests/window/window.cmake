# The window program's ends on SDL's dummy video driver: each stop signal, "Quit Program", and
# a stop signal while the help viewer reads an endless file. Each case of
# tests/window/window_test.sh is one test.
foreach(case stop_signals quit_program endless_help)
    add_test(NAME window.${case}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/window_test.sh ${case}
            $<TARGET_FILE:vapora> ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/window-work/${case})
    set_tests_properties(window.${case} PROPERTIES TIMEOUT 120)
endforeach()

# The window on a 1920x1080 X screen with a window manager, read back from the screen: the
# notices in the margin beside the picture, Re-start in full screen and in a window, the user
# agent given on the command line (skipped where Xvfb, xdotool or openbox is missing).
foreach(case notice full-disk restart window)
    add_test(NAME window.screen_${case}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/screen_test.sh ${case}
            ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/window-work/screen-${case})
    set_tests_properties(window.screen_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()

# A lesson played in the window under Xvfb: the caption shown, Next, and Back to the same page.
add_test(NAME window.lesson
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/lesson_window.sh ${CMAKE_BINARY_DIR}
        ${CMAKE_BINARY_DIR}/window-work/lesson ${CMAKE_SOURCE_DIR})
set_tests_properties(window.lesson PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# The body model in the window across restarts: the Exit menu's Re-start with --model body, and
# a lesson that chooses the body model through its own Re-start and Back.
foreach(case restart lesson)
    add_test(NAME window.body_${case}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/body_window.sh ${case} ${CMAKE_BINARY_DIR}
            ${CMAKE_BINARY_DIR}/window-work/body_${case} ${CMAKE_SOURCE_DIR})
    set_tests_properties(window.body_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()
