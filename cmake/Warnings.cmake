# Warnings for every target of ours, errors in CI (VELNOR_WERROR).
add_library(velnor_warnings INTERFACE)
target_compile_options(velnor_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(VELNOR_WERROR)
  target_compile_options(velnor_warnings INTERFACE -Werror)
  # GCC 12 at -O3 reports std::string internals inlined into our code as
  # overlapping or uninitialised (known false positives); they stay warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(velnor_warnings INTERFACE -Wno-error=restrict -Wno-error=maybe-uninitialized)
  endif()
endif()
if(VELNOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Our targets link this to get the warnings; third-party code never sees them.
function(velnor_target name)
  target_link_libraries(${name} PRIVATE velnor_warnings)
endfunction()

# velnor_gcc12_false_report(SOURCE WARNING...): silences GCC 12's WARNINGs
# (without the -W) in one source file, where GCC 12 reports its own inlined
# library code as faulty. Call it beside the source, with the reason; later
# compilers keep every warning.
function(velnor_gcc12_false_report source)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(TRANSFORM ARGN PREPEND "-Wno-")
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS ${ARGN})
  endif()
endfunction()
