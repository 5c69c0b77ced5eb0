# The Debian package, made by CPack from what `cmake --install` installs, under /usr:
#   cpack --config build/CPackConfig.cmake     (or: cmake --build build --target package)
# gives build/packages/lumbora_<version>_<architecture>.deb. A cross build (tools/cross-test.sh)
# makes the package of its processor. Beside the install it holds the binary stripped, the
# dependencies dpkg-shlibdeps finds and those it cannot see. The package's copyright file and
# changelog (share/doc/lumbora) and the manual page (share/man/man1) are part of the install.
set(pkg_dir ${CMAKE_CURRENT_LIST_DIR})
set(pkg_build ${CMAKE_BINARY_DIR}/packaging)

# The copyright file (Debian's machine-readable format), with LICENSE's text as the Expat
# licence: its paragraphs, each line indented by a space and an empty line written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" at)
string(SUBSTRING "${licence}" ${at} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " LUMBORA_EXPAT_TEXT " ${licence}")
configure_file(${pkg_dir}/copyright.in ${pkg_build}/copyright @ONLY)

# The changelog and the manual, compressed as Debian's tools do it (-n: no name or time stamp
# inside).
configure_file(${pkg_dir}/lumbora.1.in ${pkg_build}/lumbora.1 @ONLY)
execute_process(COMMAND gzip -9nc ${pkg_dir}/changelog OUTPUT_FILE ${pkg_build}/changelog.gz
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nc ${pkg_build}/lumbora.1 OUTPUT_FILE ${pkg_build}/lumbora.1.gz
                COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${pkg_dir}/changelog ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${pkg_build}/copyright ${pkg_build}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${pkg_build}/lumbora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumbora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Lumbora developers <developers@lumbora.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Australian lottery results and a number checker")
# Lines of at most 80 characters, as Debian's descriptions have them.
set(CPACK_PACKAGE_DESCRIPTION
    "The latest results of seven Australian lottery games (Powerball, Monday &
Wednesday Lotto, Oz Lotto, Saturday Lotto, Super 66, Pools and Keno), their
prize divisions, past draws, hot and cold numbers, and a number pad to check
your own numbers against every past draw.

It works offline from its first launch, with the results it ships, and speaks
English, Traditional Chinese and Simplified Chinese. Its window is sized for
a phone's screen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# dpkg-shlibdeps names the libraries the binary links. The app loads three more itself, so they
# are named by hand: SQLite once its first frame is out, libcurl once it goes online, and
# fontconfig to find a system face for a character its own font lacks (odd feed data), which
# Noto Sans CJK most often has. Without a font of its own it draws in the system's Noto Sans CJK.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0, libcurl4, libfontconfig1")
if(TARGET lumbora_font)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk")
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", fonts-noto-cjk")
endif()

# A cross build packages for its processor. dpkg-shlibdeps reads the sysroot's libraries and
# the package database the cross script made for them (LUMBORA_DPKG_ADMINDIR), as cpack runs.
if(CMAKE_CROSSCOMPILING)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(LUMBORA_DEB_ARCH arm64)
  else()
    message(FATAL_ERROR "No Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${LUMBORA_DEB_ARCH})
  set(LUMBORA_DPKG_ADMINDIR "" CACHE PATH "The package database of the cross build's sysroot")
  if(NOT IS_DIRECTORY "${LUMBORA_DPKG_ADMINDIR}")
    message(FATAL_ERROR "LUMBORA_DPKG_ADMINDIR (${LUMBORA_DPKG_ADMINDIR}) is not the package "
                        "database of the sysroot: tools/cross-test.sh makes one")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      ${CMAKE_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} ${CMAKE_SYSROOT}/lib/${CMAKE_LIBRARY_ARCHITECTURE})
  configure_file(${pkg_dir}/cross-options.cmake.in ${pkg_build}/cross-options.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${pkg_build}/cross-options.cmake)
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE LUMBORA_DEB_ARCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
# Where the package lands, for the tests that check it.
set(LUMBORA_DEB_FILE ${CPACK_PACKAGE_DIRECTORY}/lumbora_${PROJECT_VERSION}_${LUMBORA_DEB_ARCH}.deb)

include(CPack)
