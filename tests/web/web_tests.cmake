# The page in a real browser. The key mapping of the web host is plain C++ and is unit-tested
# natively (tests/CMakeLists.txt); the browser tests need emcc (to build the page), chromium and
# node, and are added only where all three are found, so that the native tests run without them.

find_program(VAPORA_EMCC emcc)
find_program(VAPORA_CHROMIUM NAMES chromium chromium-browser)
find_program(VAPORA_NODE NAMES node nodejs)
if(VAPORA_EMCC AND VAPORA_CHROMIUM AND VAPORA_NODE)
    # The page is built with Emscripten in its own build folder inside this one.
    set(VAPORA_WEB_BUILD ${CMAKE_BINARY_DIR}/web)
    add_test(NAME web.page
        COMMAND bash ${CMAKE_SOURCE_DIR}/tools/web.sh --build-only --build-dir ${VAPORA_WEB_BUILD})
    set_tests_properties(web.page PROPERTIES FIXTURES_SETUP vapora-web-page TIMEOUT 900)
    add_test(NAME web.browser
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/run.sh $<TARGET_FILE:vapora-replay>
            ${CMAKE_BINARY_DIR} ${VAPORA_WEB_BUILD}/site ${CMAKE_BINARY_DIR}/web-test-work)
    set_tests_properties(web.browser PROPERTIES FIXTURES_REQUIRED vapora-web-page TIMEOUT 600)
else()
    message(STATUS "Browser tests left out: they need emcc, chromium and node on PATH")
endif()
