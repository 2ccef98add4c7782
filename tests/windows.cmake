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
target_link_libraries(program_resident_tests PRIVATE velnor_program)
add_test(NAME windows.fixture.desktop
  COMMAND /usr/bin/python3 -c "import sys; from PIL import Image; open(sys.argv[2], 'wb').write(Image.open(sys.argv[1]).convert('RGB').tobytes())"
          ${VELNOR_FIXTURES_DIR}/desktop-1920x1080.png ${VELNOR_DESKTOP_RGB})
set_tests_properties(windows.fixture.desktop PROPERTIES LABELS unit FIXTURES_SETUP desktop_rgb)
