# The page: vapora.html with vapora.js and vapora.wasm, built with emcmake from the same core
# libraries as the other programs. Included by the top CMakeLists.txt under Emscripten only.
#   emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release && cmake --build build-web
# (tools/web.sh does this, with NODE_PATH pointing at the node modules that emcc needs.)

file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosts/web/*.cpp)
add_executable(vapora-web shell/main.cpp ${web_sources})
target_link_libraries(vapora-web PRIVATE vapora_host_common ${VAPORA_CORE})
add_dependencies(vapora-web vapora-data)
# Everything a static web host needs, and nothing else, lands in site/.
set(VAPORA_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set_target_properties(vapora-web PROPERTIES OUTPUT_NAME vapora
    RUNTIME_OUTPUT_DIRECTORY ${VAPORA_SITE_DIR})

# Blocking key reads and paced steps give the browser its thread back through ASYNCIFY. The help
# text and the digit file are embedded, found by their plain names in the current directory.
# The fixed memory holds the canvas's pixels (up to 1920x1440) and a 1280x960 picture as it is
# saved.
target_link_options(vapora-web PRIVATE
    -sASYNCIFY=1
    -sASYNCIFY_STACK_SIZE=65536
    -sENVIRONMENT=web
    -sINITIAL_MEMORY=50331648
    -sALLOW_MEMORY_GROWTH=0
    -sEXIT_RUNTIME=0
    "SHELL:--embed-file ${CMAKE_BINARY_DIR}/vapora.txt@vapora.txt"
    "SHELL:--embed-file ${CMAKE_BINARY_DIR}/vapora-body.txt@vapora-body.txt"
    "SHELL:--embed-file ${CMAKE_BINARY_DIR}/test.tst@test.tst"
    # The shipped lessons where the package installs them, so the page finds them as the
    # window does.
    "SHELL:--embed-file ${CMAKE_BINARY_DIR}/lessons@${VAPORA_DATA_DIR}/lessons")
set_property(TARGET vapora-web APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_BINARY_DIR}/vapora.txt ${CMAKE_BINARY_DIR}/vapora-body.txt ${CMAKE_BINARY_DIR}/test.tst
    ${CMAKE_BINARY_DIR}/lessons/stamp)

# The page itself is written by hand; emcc writes only the script and the module.
add_custom_command(OUTPUT ${VAPORA_SITE_DIR}/vapora.html
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/hosts/web/vapora.html
        ${VAPORA_SITE_DIR}/vapora.html
    DEPENDS ${CMAKE_SOURCE_DIR}/hosts/web/vapora.html)
add_custom_target(vapora-web-page ALL DEPENDS ${VAPORA_SITE_DIR}/vapora.html)
add_dependencies(vapora-web vapora-web-page)
