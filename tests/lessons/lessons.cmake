# The lessons (docs/lessons.md): every shipped lesson plays in vapora-replay with all its claims
# holding, and the cases of tests/lessons/lesson_cases.cmake: a false claim, bad lesson files,
# a help text whose figure differs from the screen's, and every help exercise with its lesson.

file(GLOB shipped_lessons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/lessons/*.lesson)
foreach(lesson ${shipped_lessons})
    get_filename_component(name ${lesson} NAME_WLE)
    add_test(NAME lesson.shipped.${name}
        COMMAND ${CMAKE_COMMAND} -DREPLAY=$<TARGET_FILE:vapora-replay> -DLESSON=${lesson}
            -DDATA_DIR=${CMAKE_BINARY_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/lesson-work/${name}
            -P ${CMAKE_SOURCE_DIR}/tests/lessons/play_lesson.cmake)
endforeach()

add_test(NAME lesson.cases
    COMMAND ${CMAKE_COMMAND} -DREPLAY=$<TARGET_FILE:vapora-replay>
        -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DDATA_DIR=${CMAKE_BINARY_DIR}
        -DWORK_DIR=${CMAKE_BINARY_DIR}/lesson-work/cases
        -P ${CMAKE_SOURCE_DIR}/tests/lessons/lesson_cases.cmake)

# `vapora --lesson` alone lists the shipped lessons found beside the program, and opens nothing.
if(TARGET vapora)
    add_test(NAME lesson.list COMMAND $<TARGET_FILE:vapora> --lesson)
    set_tests_properties(lesson.list PROPERTIES PASS_REGULAR_EXPRESSION
        "01-blood-solubility +Blood solubility sets the speed of induction\n.*08-modern-agents +Modern agents: sevoflurane and desflurane\n.*12-body-emergence +Emergence: desflurane, sevoflurane and isoflurane\n\nPlay one with: vapora --lesson NAME\n"
        ENVIRONMENT "DISPLAY=;SDL_VIDEODRIVER=")
endif()
