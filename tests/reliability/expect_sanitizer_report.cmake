# Runs PROBE with MODE and requires the sanitizers' status 86 and a report matching REPORT on
# standard error (MODE clean: status 0 and nothing on standard error).
execute_process(COMMAND ${PROBE} ${MODE} RESULT_VARIABLE status ERROR_VARIABLE errors
    OUTPUT_QUIET TIMEOUT 60)
if(MODE STREQUAL "clean")
    if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
        message(FATAL_ERROR "clean probe: status ${status}, standard error:\n${errors}")
    endif()
    return()
endif()
if(NOT status EQUAL 86)
    message(FATAL_ERROR "${MODE}: status ${status}, expected 86; standard error:\n${errors}")
endif()
if(NOT errors MATCHES "${REPORT}")
    message(FATAL_ERROR "${MODE}: no report matching '${REPORT}'; standard error:\n${errors}")
endif()
