# The run recorder's file against the program's state: the scenario saves run.csv in its work
# directory, and the check compares it with the states the scenario printed.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(recorder_work ${CMAKE_BINARY_DIR}/scenario-work/recorder_iso_halothane_n2o)
set_tests_properties(scenario.recorder_iso_halothane_n2o PROPERTIES
    FIXTURES_SETUP recorder_iso_halothane_n2o)
add_test(NAME recorder.csv_matches_state
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/recorder/csv_matches_state.py
        ${recorder_work}/actual.out ${recorder_work}/run.csv
        ${CMAKE_SOURCE_DIR}/tests/recorder/iso_halothane_n2o.header)
set_tests_properties(recorder.csv_matches_state PROPERTIES
    FIXTURES_REQUIRED recorder_iso_halothane_n2o)

# The window's Ctrl+S, under Xvfb (skipped where Xvfb or xdotool is missing).
if(TARGET vapora)
    add_test(NAME recorder.save_run_window
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/recorder/save_run_window.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_BINARY_DIR}/recorder-work/window)
    set_tests_properties(recorder.save_run_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endif()
