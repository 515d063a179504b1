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
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
    "SHELL:--embed-file ${CMAKE_BINARY_DIR}/vapora.txt@vapora.txt"
    "SHELL:--embed-file ${CMAKE_BINARY_DIR}/vapora-body.txt@vapora-body.txt"
    "SHELL:--embed-file ${CMAKE_BINARY_DIR}/test.tst@test.tst"
    # The shipped lessons where the package installs them, so the page finds them as the
    # window does.
    "SHELL:--embed-file ${CMAKE_BINARY_DIR}/lessons@${VAPORA_DATA_DIR}/lessons")
set_property(TARGET vapora-web APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_BINARY_DIR}/vapora.txt ${CMAKE_BINARY_DIR}/vapora-body.txt ${CMAKE_BINARY_DIR}/test.tst
    ${CMAKE_BINARY_DIR}/lessons/stamp)

# The page itself and its manifest are written by hand; emcc writes only the script and the
# module.
set(web_page_files vapora.html manifest.json)
set(web_page_outputs "")
foreach(file IN LISTS web_page_files)
    add_custom_command(OUTPUT ${VAPORA_SITE_DIR}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/hosts/web/${file}
            ${VAPORA_SITE_DIR}/${file}
        DEPENDS ${CMAKE_SOURCE_DIR}/hosts/web/${file})
    list(APPEND web_page_outputs ${VAPORA_SITE_DIR}/${file})
endforeach()

# The manifest's icons: the program's own, drawn by make-icon under node at build time. It
# writes its file itself, with no browser to deflate for it, so it encodes with the stb header
# (Debian's, in /usr/include/stb, outside Emscripten's system root).
add_executable(make-icon ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp
    ${CMAKE_SOURCE_DIR}/hosts/common/picture_file.cpp ${CMAKE_SOURCE_DIR}/hosts/tool/tool_host.cpp
    ${CMAKE_SOURCE_DIR}/hosts/common/png_encode_stb.cpp)
target_link_libraries(make-icon PRIVATE vapora_host_common ${VAPORA_CORE})
find_path(VAPORA_STB_DIR stb_image_write.h PATHS /usr/include PATH_SUFFIXES stb
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)
target_include_directories(make-icon SYSTEM PRIVATE ${VAPORA_STB_DIR})
target_link_options(make-icon PRIVATE -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
set_target_properties(make-icon PROPERTIES CROSSCOMPILING_EMULATOR ${VAPORA_NODE})
set(web_icon_sizes 192 256)
foreach(size IN LISTS web_icon_sizes)
    set(icon ${VAPORA_SITE_DIR}/icon-${size}.png)
    # make-icon never replaces a file: the old icon goes first.
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${icon}
        COMMAND make-icon ${size} ${icon}
        DEPENDS make-icon VERBATIM)
    list(APPEND web_page_files icon-${size}.png)
    list(APPEND web_page_outputs ${icon})
endforeach()
add_custom_target(vapora-web-page ALL DEPENDS ${web_page_outputs})
add_dependencies(vapora-web vapora-web-page)

# The service worker names every file of the page and a digest of them all, so it is written
# after all of them; vapora-site is the whole page.
list(APPEND web_page_files vapora.js vapora.wasm)
add_custom_command(OUTPUT ${VAPORA_SITE_DIR}/sw.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${VAPORA_SITE_DIR}
        -DTEMPLATE=${CMAKE_SOURCE_DIR}/hosts/web/service_worker.js.in
        "-DFILES=${web_page_files}" -P ${CMAKE_SOURCE_DIR}/hosts/web/service_worker.cmake
    DEPENDS vapora-web ${web_page_outputs} ${CMAKE_SOURCE_DIR}/hosts/web/service_worker.js.in
        ${CMAKE_SOURCE_DIR}/hosts/web/service_worker.cmake
    VERBATIM)
add_custom_target(vapora-site ALL DEPENDS ${VAPORA_SITE_DIR}/sw.js)
