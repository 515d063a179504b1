# One shipped lesson in vapora-replay, in a fresh directory with the data files: status 0 and
# "all N claims hold".
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${DATA_DIR}/test.tst ${DATA_DIR}/vapora.txt ${DATA_DIR}/vapora-body.txt
    DESTINATION ${WORK_DIR})
execute_process(COMMAND ${REPLAY} --dir ${WORK_DIR} --lesson ${LESSON}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 300)
if(NOT status EQUAL 0 OR NOT output MATCHES "all [0-9]+ claims hold\n$")
    message(FATAL_ERROR "${LESSON}: status ${status}\n${output}${errors}")
endif()
