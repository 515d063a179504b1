# Pictures written whole or not at all: the replay driver's shots on /dev/full and on a full
# disk (the window program's and the tools' writer is unit-tested in tests/unit).
foreach(case dev-full full-disk)
    add_test(NAME pictures.shot_${case}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/pictures/shot_failures.sh ${case}
            $<TARGET_FILE:vapora-replay> ${CMAKE_BINARY_DIR}
            ${CMAKE_BINARY_DIR}/pictures-work/${case})
    set_tests_properties(pictures.shot_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endforeach()

# The window's Print Screen and F12 under Xvfb, and on a full disk (skipped where Xvfb, xdotool
# or a private mount namespace is missing).
if(TARGET vapora)
    foreach(case save full-disk body)
        add_test(NAME pictures.window_${case}
            COMMAND bash ${CMAKE_SOURCE_DIR}/tests/pictures/save_picture_window.sh ${case}
                ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/pictures-work/window-${case})
        set_tests_properties(pictures.window_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
    endforeach()
endif()
