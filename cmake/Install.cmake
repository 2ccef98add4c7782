# Installation (GNUInstallDirs) and the Debian package (CPack).
set(VELNOR_APP_ID org.example.VelnorTOOL)

foreach(program velnortool velnortool-shot)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(FILES data/${VELNOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${VELNOR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/man/velnortool.1 data/man/velnortool-shot.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(size 16 32 48)
  if(EXISTS ${PROJECT_SOURCE_DIR}/data/icons/program-${size}.png)
    install(FILES data/icons/program-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${VELNOR_APP_ID}.png)
  endif()
endforeach()
if(EXISTS ${PROJECT_SOURCE_DIR}/data/icons/velnortool.svg)
  install(FILES data/icons/velnortool.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${VELNOR_APP_ID}.svg)
endif()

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
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velnortool.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_INSTALL_DIRECTORY velnortool)
set(CPACK_STRIP_FILES ON)
include(CPack)
