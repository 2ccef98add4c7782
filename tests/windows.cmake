# The Windows build's tests: the core's unit tests that need no Linux program
# beside them (the image oracles run Pillow and sha256sum, which a Windows
# program cannot start). They run through Wine (CMAKE_CROSSCOMPILING_EMULATOR)
# in the session that tests/tools/run-windows-tests.sh starts.
set(VELNOR_DESKTOP_RGB ${CMAKE_CURRENT_BINARY_DIR}/desktop-1920x1080.rgb)
# velnor_windows_tests(NAME SOURCE... [PROPERTIES PROPERTY VALUE...])
function(velnor_windows_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "" "PROPERTIES")
  add_executable(${name} ${test_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE velnor_capture velnor_settings GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velnor_target(${name})
  # Listing the tests starts a Windows program: slower than on Linux.
  gtest_discover_tests(${name} TEST_PREFIX "windows." DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit ${test_PROPERTIES})
endfunction()
velnor_windows_tests(core_tests common/IntegerTextTest.cpp image/BitmapTest.cpp)
velnor_windows_tests(system_parts_tests windows/SystemPartsTest.cpp)
# The start at logon: the Run values of the registry.
velnor_windows_tests(autostart_tests windows/AutostartEntryTest.cpp)
# The settings window's table and rules, which the Windows window shares.
velnor_windows_tests(program_tests program/ControlTableTest.cpp program/FakeWindow.cpp
  program/SettingsWindowRulesTest.cpp)
target_link_libraries(program_tests PRIVATE velnor_program)
target_include_directories(program_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/program)
# The pinned shot bytes: a Linux-side step first hands the desktop fixture
# over as raw RGB, which Pillow decodes.
velnor_windows_tests(shot_bytes_tests windows/ShotBytesTest.cpp PROPERTIES
  ENVIRONMENT VELNOR_DESKTOP_RGB=${VELNOR_DESKTOP_RGB} FIXTURES_REQUIRED desktop_rgb)
target_link_libraries(shot_bytes_tests PRIVATE bcrypt)
# Resident mode without a toolkit.
velnor_windows_tests(program_resident_tests program/ResidentModeTest.cpp)
target_link_libraries(program_resident_tests PRIVATE velnor_program velnor_test_support)
add_test(NAME windows.fixture.desktop
  COMMAND /usr/bin/python3 -c "import sys; from PIL import Image; open(sys.argv[2], 'wb').write(Image.open(sys.argv[1]).convert('RGB').tobytes())"
          ${VELNOR_FIXTURES_DIR}/desktop-1920x1080.png ${VELNOR_DESKTOP_RGB})
set_tests_properties(windows.fixture.desktop PROPERTIES LABELS unit FIXTURES_SETUP desktop_rgb)
# The screen source against windows the test puts on screen. They need the
# X session that run-windows-tests.sh runs Wine in (1280x1024, 24 bits,
# which Windows programs see as 32 bits per pixel) and take the screen, the
# mouse and the focus in turns. The other depths Wine offers get an X
# session and a Wine session of their own (Wine takes the depth from the
# display it starts on), on a prefix kept for them.
add_executable(screen_source_tests windows/ScreenSourceTest.cpp)
target_link_libraries(screen_source_tests PRIVATE velnor_platform_win32 GTest::gtest_main)
target_compile_definitions(screen_source_tests PRIVATE UNICODE _UNICODE)
velnor_target(screen_source_tests)
gtest_discover_tests(screen_source_tests TEST_PREFIX "windows." DISCOVERY_MODE PRE_TEST
                     DISCOVERY_TIMEOUT 60 PROPERTIES LABELS display
                     ENVIRONMENT VELNOR_EXPECT_SCREEN=1280x1024x32 RESOURCE_LOCK windows_screen)
# X depth and the bits per pixel that Windows programs see on it (a 15-bit
# display's pixels are 16 bits wide).
foreach(depths 16:16 15:16 8:8)
  string(REPLACE ":" ";" depths ${depths})
  list(GET depths 0 depth)
  list(GET depths 1 bits)
  add_test(NAME windows.screen_source.depth${depth}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/with-xsession.sh --depth ${depth} --wm --
            ${PROJECT_SOURCE_DIR}/tests/tools/with-wine-session.sh
            ${CMAKE_BINARY_DIR}/wine-prefix-depths
            env VELNOR_EXPECT_SCREEN=1280x1024x${bits} wine $<TARGET_FILE:screen_source_tests>)
  set_tests_properties(windows.screen_source.depth${depth} PROPERTIES LABELS display
    RESOURCE_LOCK wine_prefix_depths)
endforeach()
# The program's resources (icons, version, manifest), linked into a test as
# into the program; and, on the Linux side, the icon files' pictures against
# the PNG files they are made from.
velnor_windows_tests(resources_tests windows/ResourcesTest.cpp)
target_link_libraries(resources_tests PRIVATE velnor_windows_resources version)
add_test(NAME windows.icon_pictures
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/windows/check_icon.py
          ${CMAKE_BINARY_DIR}/data/windows/program.ico ${PROJECT_SOURCE_DIR}/data/icons/program
          ${CMAKE_BINARY_DIR}/data/windows/capture.ico ${PROJECT_SOURCE_DIR}/data/icons/capture)
set_tests_properties(windows.icon_pictures PROPERTIES LABELS unit)

# The core's Linux unit tests, built and run on Windows too. The test
# support has a Windows part: the oracles (Pillow, the shell, the codec
# tools) are Linux programs that a Windows program cannot start, so a case
# that needs one skips there with its reason (support/LinuxProgramsOnly.h);
# the shot-bytes test above pins the writers' bytes on both systems.
add_subdirectory(support ${CMAKE_CURRENT_BINARY_DIR}/support)
function(velnor_shared_tests name)
  velnor_windows_tests(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE velnor_test_support)
endfunction()
velnor_shared_tests(capture_tests capture/MakeFileNameTest.cpp capture/CaptureJobTest.cpp)
velnor_shared_tests(settings_tests settings/IniFileTest.cpp settings/IniRoundTrip.cpp)
target_include_directories(settings_tests PRIVATE settings)
velnor_shared_tests(bmp_tests writers/bmp/WriteBmpFileTest.cpp)
target_link_libraries(bmp_tests PRIVATE velnor_bmp)
velnor_shared_tests(jpeg_tests writers/jpeg/EncodeJpegDataTest.cpp
  writers/jpeg/TJPEGImageTest.cpp writers/jpeg/JpegTestSupport.cpp)
target_link_libraries(jpeg_tests PRIVATE velnor_jpeg)
velnor_shared_tests(png_tests writers/png/PngInspection.cpp writers/png/PngChunkStreamTest.cpp
  writers/png/PngBandsTest.cpp writers/png/PngIdatTest.cpp writers/png/PngPixelsTest.cpp)
target_link_libraries(png_tests PRIVATE velnor_png zlib-ng::zlib ZLIB::ZLIB)

# The settings window made with the system's controls, under Wine: the
# control table's rows as windows, and the rules acting through them.
velnor_windows_tests(settings_window_tests windows/SettingsWindowTest.cpp program/FakeWindow.cpp
  PROPERTIES RESOURCE_LOCK windows_screen)
target_link_libraries(settings_window_tests PRIVATE velnor_win32_ui velnor_windows_resources imm32)
target_include_directories(settings_window_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/program)
# The window on screen for a look at it; tests/tools/windows-settings-shots.sh
# takes the pictures in docs/screenshots with it.
add_executable(settings_window_show windows/ShowSettingsWindow.cpp)
target_link_libraries(settings_window_show PRIVATE velnor_win32_ui velnor_windows_resources)
velnor_target(settings_window_show)

# Resident mode through the Windows tray icon, menu, keys and timers, under
# Wine. The keys are the whole session's: one test at a time holds them.
velnor_windows_tests(resident_front_end_tests windows/ResidentFrontEndTest.cpp
  PROPERTIES RESOURCE_LOCK windows_hotkeys)
target_link_libraries(resident_front_end_tests PRIVATE velnor_win32_resident
  velnor_platform_win32 velnor_test_support velnor_windows_resources)
# The guard against a second copy and the folder picker. The guard's test
# starts itself again as a second process; the picker and the warning come
# up on screen.
velnor_windows_tests(single_instance_tests windows/SingleInstanceTest.cpp PROPERTIES
  RESOURCE_LOCK windows_screen)
target_link_libraries(single_instance_tests PRIVATE velnor_win32_start)
# The picker's test runs in a Wine session and prefix of its own: after the
# other tests' windows in the shared session, Wine's folder tree would not
# select a folder made after it had listed that folder's parent.
add_executable(folder_picker_tests windows/FolderPickerTest.cpp)
target_link_libraries(folder_picker_tests PRIVATE velnor_win32_start shell32 GTest::gtest_main)
velnor_target(folder_picker_tests)
add_test(NAME windows.folder_picker
  COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/with-wine-session.sh
          ${CMAKE_BINARY_DIR}/wine-prefix-picker wine $<TARGET_FILE:folder_picker_tests>)
set_tests_properties(windows.folder_picker PROPERTIES LABELS display
  RESOURCE_LOCK "windows_screen;wine_prefix_picker")
# The picker on screen for a look at it; tests/tools/windows-folder-picker-shots.sh
# takes the pictures in docs/screenshots with it.
add_executable(folder_picker_show windows/ShowFolderPicker.cpp)
target_link_libraries(folder_picker_show PRIVATE velnor_win32_start velnor_windows_resources)
velnor_target(folder_picker_show)

# The commands: the pipe's server and client, and the command form run as a
# window program of its own with its output redirected.
velnor_windows_tests(command_channel_tests windows/CommandChannelTest.cpp)
target_link_libraries(command_channel_tests PRIVATE velnor_win32_commands)
target_compile_definitions(command_channel_tests PRIVATE VELNOR_VERSION="${PROJECT_VERSION}")
add_executable(command_form_child WIN32 windows/CommandFormChild.cpp)
target_link_libraries(command_form_child PRIVATE velnor_win32_commands)
velnor_target(command_form_child)
add_dependencies(command_channel_tests command_form_child)
# The program itself under Wine, as a user meets it: each test in an X
# session of its own with a window manager and a tray host, on a Wine
# prefix kept for these tests, with the program copied into a temporary
# folder (its setting.ini and shots stay there). Driven by xdotool.
add_executable(e2e_focus_window windows/e2e/FocusWindow.cpp)
velnor_target(e2e_focus_window)
function(velnor_windows_e2e_test name)
  add_test(NAME windows.e2e.${name}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/with-xsession.sh --size 1280x1024 --wm --tray --
            ${PROJECT_SOURCE_DIR}/tests/tools/with-wine-session.sh ${CMAKE_BINARY_DIR}/wine-prefix-e2e
            bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/e2e/${name}.sh $<TARGET_FILE:VelnorTOOL>
            $<TARGET_FILE:e2e_focus_window>)
  set_tests_properties(windows.e2e.${name} PROPERTIES LABELS e2e TIMEOUT 180
    RESOURCE_LOCK wine_prefix_e2e)
endfunction()
velnor_windows_e2e_test(hotkeys)
velnor_windows_e2e_test(settings_file)
velnor_windows_e2e_test(unreadable_settings)
velnor_windows_e2e_test(commands)
velnor_windows_e2e_test(faults)
# A read-only setting.ini whose counter stands at a name taken.
velnor_windows_e2e_test(read_only_settings)
# The files are compared with those of velnortool-shot built for Linux
# (./test.sh builds the ci preset before this one); skipped without it.
set(VELNOR_LINUX_SHOT ${PROJECT_SOURCE_DIR}/build/ci/src/cli/velnortool-shot CACHE FILEPATH
  "velnortool-shot built for Linux, whose files the Windows program's must equal")
velnor_windows_e2e_test(same_bytes)
set_tests_properties(windows.e2e.same_bytes PROPERTIES SKIP_RETURN_CODE 77
  ENVIRONMENT VELNOR_LINUX_SHOT=${VELNOR_LINUX_SHOT})
