# What a Linux desktop needs to list and launch the installed app, by the XDG conventions: a
# desktop entry and an AppStream description named by the package identifier, and the app's
# icon in the hicolor theme under the same name (PNGs exported from art/Icon.svg at each size,
# and the SVG itself). Made in build/desktop and installed from there.
set(DESKTOP_DIR ${CMAKE_CURRENT_LIST_DIR})
set(DESKTOP_BUILD_DIR ${CMAKE_BINARY_DIR}/desktop)
set(LUMBORA_ICON_SIZES 16 24 32 48 64 128 256 512)

configure_file(${DESKTOP_DIR}/lumbora.desktop.in
               ${DESKTOP_BUILD_DIR}/applications/${LUMBORA_PACKAGE_ID}.desktop @ONLY)
configure_file(${DESKTOP_DIR}/lumbora.metainfo.xml.in
               ${DESKTOP_BUILD_DIR}/metainfo/${LUMBORA_PACKAGE_ID}.metainfo.xml @ONLY)

install(FILES ${DESKTOP_BUILD_DIR}/applications/${LUMBORA_PACKAGE_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DESKTOP_BUILD_DIR}/metainfo/${LUMBORA_PACKAGE_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(icon_svg ${PROJECT_SOURCE_DIR}/resources/art/Icon.svg)
set(icons)
foreach(size ${LUMBORA_ICON_SIZES})
  set(theme_dir icons/hicolor/${size}x${size}/apps)
  set(png ${DESKTOP_BUILD_DIR}/${theme_dir}/${LUMBORA_PACKAGE_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DESKTOP_BUILD_DIR}/${theme_dir}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
    DEPENDS ${icon_svg}
    VERBATIM)
  list(APPEND icons ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/${theme_dir})
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${LUMBORA_PACKAGE_ID}.svg)
add_custom_target(lumbora_desktop ALL DEPENDS ${icons})
# Made with the app's resources, so that whatever builds the app (tools/start.sh) leaves all
# that `cmake --install` installs.
add_dependencies(lumbora_resources lumbora_desktop)
