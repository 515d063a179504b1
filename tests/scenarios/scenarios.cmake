# Scenario tests: each tests/scenarios/NAME.script runs in vapora-replay against NAME.expected
# (and NAME.expected-status, and the golden images under tests/golden/ for its shots).

add_executable(png-compare ${CMAKE_SOURCE_DIR}/tools/png_compare.cpp
    ${CMAKE_SOURCE_DIR}/platform/standard_streams.cpp)
target_include_directories(png-compare PRIVATE ${CMAKE_SOURCE_DIR})

file(GLOB scenario_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenarios/*.script)
foreach(script ${scenario_scripts})
    get_filename_component(scenario ${script} NAME_WLE)
    add_test(NAME scenario.${scenario}
        COMMAND ${CMAKE_COMMAND}
            -DREPLAY=$<TARGET_FILE:vapora-replay>
            -DPNG_COMPARE=$<TARGET_FILE:png-compare>
            -DNAME=${scenario}
            -DSCENARIO_DIR=${CMAKE_SOURCE_DIR}/tests/scenarios
            -DGOLDEN_DIR=${CMAKE_SOURCE_DIR}/tests/golden
            -DDATA_DIR=${CMAKE_BINARY_DIR}
            -DWORK_DIR=${CMAKE_BINARY_DIR}/scenario-work/${scenario}
            -P ${CMAKE_SOURCE_DIR}/tests/scenarios/run_scenario.cmake)
    set_tests_properties(scenario.${scenario} PROPERTIES TIMEOUT 600)
endforeach()
