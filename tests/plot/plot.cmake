# vapora-plot: its picture of three saved runs against the golden image, and every bad input
# ending with status 2 and one line naming the file and the line.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME plot.cardiac_outputs_golden
    COMMAND ${CMAKE_COMMAND}
        -DREPLAY=$<TARGET_FILE:vapora-replay>
        -DPLOT=$<TARGET_FILE:vapora-plot>
        -DPNG_COMPARE=$<TARGET_FILE:png-compare>
        -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
        -DDATA_DIR=${CMAKE_BINARY_DIR}
        -DWORK_DIR=${CMAKE_BINARY_DIR}/plot-work/golden
        -P ${CMAKE_SOURCE_DIR}/tests/plot/plot_golden.cmake)
add_test(NAME plot.bad_inputs
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/plot/bad_inputs.py
        $<TARGET_FILE:vapora-plot> ${CMAKE_BINARY_DIR}/plot-work/bad-inputs)
# Memory proportional to what is drawn; the sanitizers' shadow memory cannot live under the
# address-space limit the check sets.
if(NOT VAPORA_SANITIZE)
    add_test(NAME plot.memory_follows_the_drawing
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/plot/plot_memory.py
            $<TARGET_FILE:vapora-plot> ${CMAKE_BINARY_DIR}/plot-work/memory)
endif()
