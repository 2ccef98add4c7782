# Installation (GNUInstallDirs) and the Debian package (CPack).
set(VELNOR_APP_ID org.example.VelnorTOOL)

# The settings store keeps setting.ini out of the folder the programs are
# installed into, whatever the rights of the user who runs them.
if(TARGET velnor_settings)
  target_compile_definitions(velnor_settings PRIVATE
    VELNOR_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")
endif()

foreach(program velnortool velnortool-shot)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Manual pages go out compressed, as man and the Debian tools expect them;
# -n leaves the name and time out so that the package builds the same twice.
set(velnor_man_pages)
foreach(program velnortool velnortool-shot)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(copy ${PROJECT_BINARY_DIR}/man/${program}.1)
  set(compressed ${copy}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/man/${program}.1 ${copy}
    COMMAND gzip -9 -n -f ${copy}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/man/${program}.1
    COMMENT "Compressing the manual page ${program}.1"
    VERBATIM)
  list(APPEND velnor_man_pages ${compressed})
endforeach()
add_custom_target(velnor_man_pages ALL DEPENDS ${velnor_man_pages})
install(FILES ${velnor_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop's view of the tray program: its launcher, its entry in the
# software catalogue and its icon. A build without the tray program has none.
if(TARGET velnortool)
  install(FILES data/${VELNOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/${VELNOR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 32 48)
    install(FILES data/icons/program-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${VELNOR_APP_ID}.png)
  endforeach()
  install(FILES data/icons/velnortool.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${VELNOR_APP_ID}.svg)
endif()

# The Debian package. Its library dependencies come from dpkg-shlibdeps on
# the installed programs; the icon and launcher caches are refreshed by the
# triggers of the packages that own them, so no maintainer scripts are needed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velnortool)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VelnorTOOL developers")
set(CPACK_PACKAGE_CONTACT "VelnorTOOL developers <velnortool@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Silent screenshot tool for the system tray")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Silent screenshot tool for the system tray
 VelnorTOOL lives in the system tray: Print Screen saves the whole primary
 screen, Alt+Print Screen the active window with its frame, and an interval
 timer saves shots on its own, as BMP, progressive JPEG or PNG, without a
 dialog. velnortool-shot takes one shot from a script or a shortcut.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velnortool.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The settings window is in Japanese: without a CJK font its texts show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_INSTALL_DIRECTORY velnortool)
set(CPACK_STRIP_FILES ON)
include(CPack)
