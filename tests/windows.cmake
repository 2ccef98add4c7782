# The Windows build's tests: the core's unit tests that need no Linux program
# beside them (the image oracles run Pillow and sha256sum, which a Windows
# program cannot start). They run through Wine (CMAKE_CROSSCOMPILING_EMULATOR)
# in the session that tests/tools/run-windows-tests.sh starts.
function(velnor_windows_tests name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE velnor_capture velnor_settings GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velnor_target(${name})
  # Listing the tests starts a Windows program: slower than on Linux.
  gtest_discover_tests(${name} TEST_PREFIX "windows." DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()
velnor_windows_tests(core_tests common/IntegerTextTest.cpp image/BitmapTest.cpp)
velnor_windows_tests(system_parts_tests windows/SystemPartsTest.cpp)
