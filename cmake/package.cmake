# The Debian package, made by CPack from the install rules; tools/package.sh builds it with the
# prefix /usr and runs lintian on it.
#   cpack -G DEB --config BUILD/CPackConfig.cmake
# The shared-library dependencies come from dpkg-shlibdeps (dpkg-dev), so they name the libSDL2
# package of the system the package is built on; nothing runs at install time, so there are no
# maintainer scripts.

set(CPACK_PACKAGE_NAME vapora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The vapora developers")
set(VAPORA_MAINTAINER "vapora developers <maintainers@vapora.example.org>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${VAPORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching simulator of inhaled anaesthetic uptake")
# The long description, as it is to be shown; CPack puts the summary before it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"vapora lets students and teachers of anaesthesia give an inhaled anaesthetic
to a simulated patient and watch the agent travel from the breathing gas into
the lungs, the arterial blood and the tissues: seven agents and one of your
own, each alone or with nitrous oxide, as bars in multiples of MAC and as
organ curves against simulated time.

The package holds the simulator in its window (vapora), a headless scripted
run of it (vapora-replay), a plot of saved runs (vapora-plot), the
presentation launcher (vapora-launcher), the help text, a menu entry and
manual pages.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VAPORA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)

# What every Debian package carries in its documentation directory: the copyright and the
# changelog, compressed without a name or time stamp.
set(VAPORA_CHANGELOG_DATE "Tue, 22 Dec 2026 12:00:00 +0000")
configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog
    @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/debian/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(vapora-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_dependencies(vapora-installed vapora-changelog)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(CPack)
