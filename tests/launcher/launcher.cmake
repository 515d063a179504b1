# The launcher's tests: the launcher runs a stand-in for the presentation program (show-fixture,
# copied in as ./show), which may run the simulator under vapora-replay. Each case of
# tests/launcher/launcher_test.sh is one test.
add_executable(show-fixture ${CMAKE_SOURCE_DIR}/tests/support/show_fixture.cpp)

set(launcher_test_cases
    no_esc esc_left esc_in_third_and_fifth_slots esc_typed_in_second_presentation
    stale_keys_are_not_waiting show_missing show_fails show_not_searched_in_path
    buffer_modes buffer_in_temporary_directory callers_buffer_is_not_used
    two_launchers_at_once callers_hand_over_is_not_passed_on stop_signals full_filesystems simulator_on_full_filesystem buffer_cut_short
    simulator_reads_the_enter end_to_end_quit end_to_end_killed)
foreach(case ${launcher_test_cases})
    add_test(NAME launcher.${case}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/launcher/launcher_test.sh ${case}
            $<TARGET_FILE:launcher> $<TARGET_FILE:show-fixture> $<TARGET_FILE:vapora-replay>
            ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/launcher-work/${case})
    # Status 77: the case needs a private mount namespace and none can be made here.
    set_tests_properties(launcher.${case} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
endforeach()
