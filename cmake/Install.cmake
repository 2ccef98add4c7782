# Installation (GNUInstallDirs) and the Debian package (CPack).
set(VELNOR_APP_ID io.github.velnortool.VelnorTOOL)

# The settings store keeps setting.ini out of the folder the programs are
# installed into, whatever the rights of the user who runs them.
if(TARGET velnor_settings)
  target_compile_definitions(velnor_settings PRIVATE
    VELNOR_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")
endif()

if(TARGET velnortool)
  install(TARGETS velnortool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The installed one-shot tool uses the shared libraries, so the system's
# security updates reach it; a build that links them into its own tool
# also builds this shared copy for installing.
if(TARGET velnortool-shot-shared)
  install(TARGETS velnortool-shot-shared RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
elseif(TARGET velnortool-shot)
  install(TARGETS velnortool-shot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Manual pages go out compressed, as man and the Debian tools expect them;
# -n leaves the name and time out so that the package builds the same twice.
# Each page in English and in Japanese (data/man/ja, UTF-8).
set(velnor_man_pages)
foreach(program velnortool velnortool-shot)
  if(NOT TARGET ${program})
    continue()
  endif()
  foreach(language en ja)
    if(language STREQUAL en)
      set(folder "")
      set(destination ${CMAKE_INSTALL_MANDIR}/man1)
    else()
      set(folder ${language}/)
      set(destination ${CMAKE_INSTALL_MANDIR}/${language}/man1)
    endif()
    set(copy ${PROJECT_BINARY_DIR}/man/${folder}${program}.1)
    add_custom_command(
      OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/man/${folder}${program}.1 ${copy}
      COMMAND gzip -9 -n -f ${copy}
      DEPENDS ${PROJECT_SOURCE_DIR}/data/man/${folder}${program}.1
      COMMENT "Compressing the manual page ${folder}${program}.1"
      VERBATIM)
    list(APPEND velnor_man_pages ${copy}.gz)
    install(FILES ${copy}.gz DESTINATION ${destination})
  endforeach()
endforeach()

# The package's documents: the copyright file as is, the changelog
# compressed as the Debian tools expect it.
set(velnor_changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${velnor_changelog}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/debian/changelog
          ${PROJECT_BINARY_DIR}/doc/changelog
  COMMAND gzip -9 -n -f ${PROJECT_BINARY_DIR}/doc/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(velnor_man_pages ALL DEPENDS ${velnor_man_pages} ${velnor_changelog})
install(FILES data/debian/copyright ${velnor_changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velnortool)
# The carried zlib-ng linked into the programs, which lintian would report
# as an embedded zlib.
if(NOT VELNOR_SYSTEM_ZLIB_NG)
  install(FILES data/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME velnortool)
endif()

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
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "silent screenshot tool for the system tray")
# CPack puts the summary first; this is the text below it.
set(CPACK_PACKAGE_DESCRIPTION
"VelnorTOOL (Automatic Screen Velnor) lives in the system tray: Print Screen
saves the whole primary screen, Alt+Print Screen the active window with its
frame, and an optional interval timer saves shots on its own. Every shot goes
into one folder without a dialog, as BMP, progressive JPEG or PNG, named from
the date and time or from a text and a counter, with the mouse cursor painted
in if wanted. The settings window and the messages are in Japanese or
English, after the user's language.

velnortool-shot takes a single shot from a script or a desktop shortcut and
prints the path of the file it wrote. Both programs work in an X11 session
and natively under Wayland, where the shots come from the compositor's
screen copy (sway, Hyprland and other wlroots compositors) or from the
desktop portal (GNOME, KDE Plasma).")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velnortool.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a CJK font the Japanese texts show as boxes. Qt's Wayland platform
# runs the windows natively in a Wayland session; without it the program
# needs XWayland there. An X11 session needs neither.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-wayland")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_INSTALL_DIRECTORY velnortool)
set(CPACK_STRIP_FILES ON)
include(CPack)
