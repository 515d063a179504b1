# The installed program: a staged install that runs from an empty directory, the desktop files,
# the manual pages, every program's options, and the Debian package (tests/install/).
set(vapora_option_programs vapora-replay=$<TARGET_FILE:vapora-replay>
    vapora-plot=$<TARGET_FILE:vapora-plot> vapora-launcher=$<TARGET_FILE:launcher>)
if(TARGET vapora)
    list(APPEND vapora_option_programs vapora=$<TARGET_FILE:vapora>)
endif()

set(vapora_install_cases installed_data installed_files options)
if(TARGET vapora)
    list(APPEND vapora_install_cases package) # the package is of the window program
endif()
foreach(case ${vapora_install_cases})
    add_test(NAME install.${case}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${case}
            ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/install-work/${case}
            ${CMAKE_INSTALL_PREFIX} ${PROJECT_VERSION} ${vapora_option_programs})
    set_tests_properties(install.${case} PROPERTIES TIMEOUT 300)
endforeach()
