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
# The pinned shot bytes: a Linux-side step first hands the desktop fixture
# over as raw RGB, which Pillow decodes.
velnor_windows_tests(shot_bytes_tests windows/ShotBytesTest.cpp PROPERTIES
  ENVIRONMENT VELNOR_DESKTOP_RGB=${VELNOR_DESKTOP_RGB} FIXTURES_REQUIRED desktop_rgb)
target_link_libraries(shot_bytes_tests PRIVATE bcrypt)
add_test(NAME windows.fixture.desktop
  COMMAND /usr/bin/python3 -c "import sys; from PIL import Image; open(sys.argv[2], 'wb').write(Image.open(sys.argv[1]).convert('RGB').tobytes())"
          ${VELNOR_FIXTURES_DIR}/desktop-1920x1080.png ${VELNOR_DESKTOP_RGB})
set_tests_properties(windows.fixture.desktop PROPERTIES LABELS unit FIXTURES_SETUP desktop_rgb)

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
target_link_libraries(png_tests PRIVATE velnor_png ZLIB::ZLIB)
