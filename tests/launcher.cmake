# The launcher's tests: the launcher runs a stand-in for the presentation program (show-fixture,
# copied in as ./show), which may run the simulator under vapora-replay. Each case of
# tests/launcher/launcher_test.sh is one test.
add_executable(show-fixture ${CMAKE_SOURCE_DIR}/tests/support/show_fixture.cpp)

set(launcher_test_cases
    no_esc esc_left esc_in_third_and_fifth_slots esc_typed_in_second_presentation
    stale_keys_are_not_waiting show_missing show_fails show_not_searched_in_path
    buffer_modes buffer_in_temporary_directory callers_buffer_is_not_used
    two_launchers_at_once simulator_reads_the_enter end_to_end_quit end_to_end_killed)
foreach(case ${launcher_test_cases})
    add_test(NAME launcher.${case}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/launcher/launcher_test.sh ${case}
            $<TARGET_FILE:launcher> $<TARGET_FILE:show-fixture> $<TARGET_FILE:vapora-replay>
            ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/launcher-work/${case})
    set_tests_properties(launcher.${case} PROPERTIES TIMEOUT 120)
endforeach()
