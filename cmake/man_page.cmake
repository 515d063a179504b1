# Writes the manual page of one program from its --help text:
#   cmake -DPROGRAM=... -DCONVERTER=help-to-man -DNAME=... -DVERSION=... -DDATE=... \
#         -DOUTPUT=DIR/NAME.1 -DSEE_ALSO=a,b,c -P man_page.cmake
# and beside it OUTPUT.gz, compressed as installed (no name or time stamp, so builds agree).
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${PROGRAM} --help
    OUTPUT_FILE ${OUTPUT}.help ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT errors STREQUAL "")
    message(FATAL_ERROR "${NAME} --help ended with status ${status}: ${errors}")
endif()
string(REPLACE "," ";" see_also "${SEE_ALSO}")
execute_process(COMMAND ${CONVERTER} ${OUTPUT}.help ${NAME} ${VERSION} ${DATE} ${OUTPUT}
        ${see_also}
    RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the manual page of ${NAME} cannot be made from its --help")
endif()
execute_process(COMMAND gzip -9 -n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    file(REMOVE ${OUTPUT}.gz)
    message(FATAL_ERROR "gzip of ${OUTPUT} failed: ${status}")
endif()
