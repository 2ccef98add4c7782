# What the Windows build of the core needs beyond the toolchain
# (cmake/mingw-w64.cmake): no toolkit, no display code, no benchmarks;
# GoogleTest built from Debian's sources with the cross compiler.
set(VELNOR_BUILD_UI OFF CACHE BOOL "" FORCE)
set(VELNOR_BUILD_BENCH OFF CACHE BOOL "" FORCE)
if(VELNOR_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  # (Its own CMake names the targets GTest::gtest and GTest::gtest_main.)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# libjpeg-turbo has no mingw package: its release source, trimmed of test
# images, Java, documents and fuzzers (third_party/libjpeg-turbo), is built
# here with the same compilers, SIMD included (nasm).
include(ExternalProject)
set(VELNOR_JPEG_PREFIX ${CMAKE_BINARY_DIR}/libjpeg-turbo)
ExternalProject_Add(libjpeg_turbo
  URL ${PROJECT_SOURCE_DIR}/third_party/libjpeg-turbo/libjpeg-turbo-2.1.5-trimmed.tar.xz
  URL_HASH SHA256=f309483d73266dbeb0b07316d8be079e78f4aa8452e27bf9f010f2a750dce9fc
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    # The Windows default prefix breaks its configure step.
    -DCMAKE_INSTALL_PREFIX=${VELNOR_JPEG_PREFIX}
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
    -DCMAKE_ASM_NASM_COMPILER=nasm
  BUILD_BYPRODUCTS ${VELNOR_JPEG_PREFIX}/lib/libjpeg.a)
file(MAKE_DIRECTORY ${VELNOR_JPEG_PREFIX}/include)
add_library(JPEG::JPEG STATIC IMPORTED GLOBAL)
set_target_properties(JPEG::JPEG PROPERTIES
  IMPORTED_LOCATION ${VELNOR_JPEG_PREFIX}/lib/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${VELNOR_JPEG_PREFIX}/include)
add_dependencies(JPEG::JPEG libjpeg_turbo)
