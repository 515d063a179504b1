# What the programs do when an output cannot be written: standard streams closed, full or a
# closed pipe, and no free file name left; the window program's under Xvfb (skipped where Xvfb
# or xdotool is missing).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME streams.closed_streams
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/streams/closed_streams.py
        ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/streams-work/closed)
if(TARGET vapora)
    add_test(NAME streams.closed_streams_window
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/streams/closed_streams_window.sh
            ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/streams-work/window)
    set_tests_properties(streams.closed_streams_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
endif()
if(TARGET vapora)
    add_test(NAME streams.no_free_name_window
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/streams/no_free_name_window.sh
            ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/streams-work/no-free-name)
    set_tests_properties(streams.no_free_name_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
