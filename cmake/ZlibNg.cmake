# zlib-ng for the PNG writer's deflate, in both editions: target zlib-ng::zlib.
#
# Built from the release source carried in third_party/zlib-ng as a static
# library with the native API: its zng_ names cannot clash with the system's
# zlib, which Qt and other libraries keep loading, and the Linux and the
# Windows program compress the same pixels into the same bytes. The SIMD code
# is chosen at run time by the processor (no -march=native), so the programs
# run on any x86-64 machine. Always optimised, also in debug builds: the
# library is not ours to debug, and a debug PNG shot would otherwise crawl.
#
# VELNOR_SYSTEM_ZLIB_NG takes the system's zlib-ng (Debian 13: libz-ng-dev)
# instead. Off by default: another release may compress differently, so the
# files would no longer match the Windows program's, nor the tests' pinned
# bytes.
option(VELNOR_SYSTEM_ZLIB_NG "Use the system's zlib-ng (2.2 or later) instead of the carried source" OFF)

if(VELNOR_SYSTEM_ZLIB_NG)
  find_package(zlib-ng 2.2 CONFIG REQUIRED)
  message(STATUS "zlib-ng: the system's ${zlib-ng_VERSION}")
  return()
endif()

include(ExternalProject)
set(VELNOR_ZLIB_NG_PREFIX ${CMAKE_BINARY_DIR}/zlib-ng)
set(velnor_zlib_ng_args
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX=${VELNOR_ZLIB_NG_PREFIX}
  -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_INSTALL_INCLUDEDIR=include
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  -DBUILD_SHARED_LIBS=OFF
  -DZLIB_COMPAT=OFF
  -DWITH_NATIVE_INSTRUCTIONS=OFF
  -DWITH_RUNTIME_CPU_DETECTION=ON
  -DWITH_GZFILEOP=OFF
  -DZLIB_ENABLE_TESTS=OFF
  -DZLIBNG_ENABLE_TESTS=OFF
  -DWITH_GTEST=OFF
  -DWITH_FUZZERS=OFF
  -DWITH_BENCHMARKS=OFF)
if(CMAKE_TOOLCHAIN_FILE)
  list(APPEND velnor_zlib_ng_args -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
else()
  list(APPEND velnor_zlib_ng_args -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER})
endif()
ExternalProject_Add(zlib_ng
  URL ${PROJECT_SOURCE_DIR}/third_party/zlib-ng/zlib-ng-2.2.2.tar.gz
  URL_HASH SHA256=0981bf4d9c7efa09b2224d3d4099607b20c5ce8968d2ce83753b1a60024facd6
  CMAKE_ARGS ${velnor_zlib_ng_args}
  BUILD_BYPRODUCTS ${VELNOR_ZLIB_NG_PREFIX}/lib/libz-ng.a)
file(MAKE_DIRECTORY ${VELNOR_ZLIB_NG_PREFIX}/include)
add_library(zlib-ng::zlib STATIC IMPORTED GLOBAL)
set_target_properties(zlib-ng::zlib PROPERTIES
  IMPORTED_LOCATION ${VELNOR_ZLIB_NG_PREFIX}/lib/libz-ng.a
  INTERFACE_INCLUDE_DIRECTORIES ${VELNOR_ZLIB_NG_PREFIX}/include
  INTERFACE_COMPILE_DEFINITIONS ZLIBNG_NATIVE_API)
add_dependencies(zlib-ng::zlib zlib_ng)
