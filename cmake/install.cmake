# Installing vapora as a desktop program: the programs in bin/ (the launcher as vapora-launcher,
# a name no other package takes), the data files in the data directory that the programs look
# in, a menu entry, the icon in the hicolor theme, a manual page for each program made from its
# --help, and the AppStream description for software centres.
#   cmake --install build [--prefix DIR]      (DESTDIR=... for a staged install)

# The date of this version, for the manual pages and the AppStream release.
set(VAPORA_RELEASE_DATE 2026-12-22)

set(vapora_installed_programs vapora-replay vapora-plot vapora-launcher)
if(TARGET vapora)
    list(PREPEND vapora_installed_programs vapora)
    install(TARGETS vapora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS vapora-replay vapora-plot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# install(TARGETS) cannot rename, and install(PROGRAMS) does not strip: the strip that
# `cmake --install --strip` asks for is done here as it is for the targets.
install(PROGRAMS $<TARGET_FILE:launcher> DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME vapora-launcher)
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\"
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vapora-launcher\")
    endif()")

# Relative, so that a package made with another prefix puts them under its own.
install(FILES ${CMAKE_BINARY_DIR}/test.tst ${CMAKE_BINARY_DIR}/vapora.txt
    ${CMAKE_BINARY_DIR}/vapora-body.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/vapora)
# The shipped lessons, which `vapora --lesson` lists and plays by name.
install(FILES ${shipped_lesson_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/vapora/lessons)

# The documents, laid out as in the source tree so that the README's links and pictures work
# where a user of the package looks (/usr/share/doc/vapora).
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB vapora_documents CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${vapora_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
file(GLOB vapora_figures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/figures/*.png)
install(FILES ${vapora_figures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/figures)

# The icon in the hicolor theme, drawn at each size by the program's own icon code.
set(vapora_icons)
foreach(size 16 32 48 64 128 256)
    set(icon ${CMAKE_BINARY_DIR}/icons/${size}/vapora.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
        COMMAND make-icon ${size} ${icon}
        DEPENDS make-icon VERBATIM)
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    list(APPEND vapora_icons ${icon})
endforeach()
add_custom_target(vapora-icons ALL DEPENDS ${vapora_icons})

# The manual pages, from the --help of the programs as built.
add_executable(help-to-man ${CMAKE_SOURCE_DIR}/tools/help_to_man.cpp
    ${CMAKE_SOURCE_DIR}/platform/standard_streams.cpp)
target_include_directories(help-to-man PRIVATE ${CMAKE_SOURCE_DIR})
set(vapora_man_dir ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${vapora_man_dir})
string(REPLACE ";" "," vapora_see_also "${vapora_installed_programs}")
set(vapora_man_pages)
foreach(program ${vapora_installed_programs})
    set(target ${program})
    if(program STREQUAL "vapora-launcher")
        set(target launcher)
    endif()
    add_custom_command(OUTPUT ${vapora_man_dir}/${program}.1 ${vapora_man_dir}/${program}.1.gz
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}>
            -DCONVERTER=$<TARGET_FILE:help-to-man> -DNAME=${program}
            -DVERSION=${PROJECT_VERSION} -DDATE=${VAPORA_RELEASE_DATE}
            -DOUTPUT=${vapora_man_dir}/${program}.1 -DSEE_ALSO=${vapora_see_also}
            -P ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
        DEPENDS ${target} help-to-man ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
        VERBATIM)
    list(APPEND vapora_man_pages ${vapora_man_dir}/${program}.1.gz)
endforeach()
add_custom_target(vapora-man-pages ALL DEPENDS ${vapora_man_pages})
install(FILES ${vapora_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The menu entry and the software centres' description. The description names a screenshot,
# which tools/package.sh makes, on the project's web site. Software centres want the component
# named in reverse-DNS form after the project's own domain; both stand in until it has one.
set(VAPORA_HOMEPAGE "https://vapora.example.org" CACHE STRING
    "The project's web site, where the AppStream screenshot is found")
set(VAPORA_APPSTREAM_ID "org.example.vapora" CACHE STRING
    "The AppStream component name, reverse-DNS after the project's domain")
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/vapora.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/vapora.metainfo.xml @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/vapora.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/vapora.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Everything the install rules take and nothing else, for a package build that skips the tests.
string(REPLACE "vapora-launcher" "launcher" vapora_installed_targets "${vapora_installed_programs}")
add_custom_target(vapora-installed)
add_dependencies(vapora-installed ${vapora_installed_targets} vapora-data vapora-icons
    vapora-man-pages)
