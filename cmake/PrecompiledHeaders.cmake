# Precompiled headers for a developer's own clang build (GLYPHTIDE_PCH, off
# in every build the scripts and CI make): the standard, test-framework and
# Qt headers parsed once per target instead of once per source. Every
# source still includes what it uses; the builds without them, where each
# engine and shell source and (in the sanitizer build) each test source
# compiles alone, keep that honest.

option(GLYPHTIDE_PCH "Precompile the common standard, test-framework and Qt headers" OFF)

if(GLYPHTIDE_PCH)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GLYPHTIDE_PCH needs clang")
  endif()
  # No time stamp in the precompiled header, so ccache can cache the
  # sources that use it (with the sloppiness set in Toolchain.cmake).
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# glyphtide_precompile(<target> <set>...)
# Precompiles cmake/precompiled/<set>.h for each set into the target.
function(glyphtide_precompile target)
  if(NOT GLYPHTIDE_PCH)
    return()
  endif()
  foreach(set IN LISTS ARGN)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/precompiled/${set}.h)
  endforeach()
endfunction()
