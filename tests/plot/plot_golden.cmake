# vapora-plot on three saved runs: the replay script of docs/figures saves them, vapora-plot
# draws them with a label each, and the picture must equal its golden image pixel for pixel.
#   cmake -DREPLAY=... -DPLOT=... -DPNG_COMPARE=... -DSOURCE_DIR=... -DDATA_DIR=... -DWORK_DIR=...
#         -P plot_golden.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${DATA_DIR}/test.tst ${DATA_DIR}/vapora.txt DESTINATION ${WORK_DIR})
execute_process(COMMAND ${REPLAY} --dir ${WORK_DIR} ${SOURCE_DIR}/docs/figures/cardiac-output.script
    OUTPUT_QUIET RESULT_VARIABLE status TIMEOUT 300)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the replay of docs/figures/cardiac-output.script ended with ${status}")
endif()
execute_process(COMMAND ${PLOT} -o plot.png
        --label "cardiac output 2.5 l/min" cardiac-output-2.5.csv
        --label "cardiac output 5.0 l/min" cardiac-output-5.0.csv
        --label "cardiac output 9.9 l/min" cardiac-output-9.9.csv
    WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "vapora-plot ended with ${status}: ${errors}")
endif()
execute_process(COMMAND ${PNG_COMPARE} ${WORK_DIR}/plot.png
        ${SOURCE_DIR}/tests/golden/plot_cardiac_outputs.png
    OUTPUT_VARIABLE comparison ERROR_VARIABLE comparison_errors RESULT_VARIABLE compared)
if(NOT compared EQUAL 0)
    message(FATAL_ERROR "plot.png differs from tests/golden/plot_cardiac_outputs.png "
        "(tools/regen-goldens.sh plot_cardiac_outputs rewrites it): "
        "${comparison}${comparison_errors}\nwork directory: ${WORK_DIR}")
endif()
