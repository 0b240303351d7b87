# Compiler settings shared by every target.

include(cmake/PrecompiledHeaders.cmake)
include(cmake/Unity.cmake)

set(GLYPHTIDE_CCACHE_SIZE 20G CACHE STRING "Size limit of the compiler cache")

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Paths under the checkout are hashed relative to it and the build folder
  # is left out, so a clone in another folder (CI's) hits the cache; the
  # sanitizer and optimised builds together fill about 6 GB.
  set(ccache_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_MAXSIZE=${GLYPHTIDE_CCACHE_SIZE})
  if(GLYPHTIDE_PCH)
    # ccache caches sources compiled with a precompiled header only so (and
    # only for one checkout: the header records its absolute paths).
    list(APPEND ccache_launcher CCACHE_SLOPPINESS=pch_defines,time_macros)
  endif()
  list(APPEND ccache_launcher ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ccache_launcher})
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# The sanitizer build spends most of its time optimising test sources, which
# run little code of their own: GLYPHTIDE_TEST_CODE_O0 compiles them without
# optimisation while the engine they test keeps its flags.
option(GLYPHTIDE_TEST_CODE_O0 "Compile the test programs' own sources with -O0" OFF)

# glyphtide_test_code(<target>)
# Applies the test-code options to a test program.
function(glyphtide_test_code target)
  if(GLYPHTIDE_TEST_CODE_O0)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

if(GLYPHTIDE_SANITIZE AND GLYPHTIDE_TSAN)
  message(FATAL_ERROR "GLYPHTIDE_SANITIZE and GLYPHTIDE_TSAN exclude each other")
endif()

if(GLYPHTIDE_FUZZ AND NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND GLYPHTIDE_SANITIZE))
  message(FATAL_ERROR "GLYPHTIDE_FUZZ needs clang (CC=clang CXX=clang++) and GLYPHTIDE_SANITIZE")
endif()

if(GLYPHTIDE_SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
                     -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
endif()

if(GLYPHTIDE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# lld links the large test and tool programs several times faster than the
# default linker (install-deps.sh installs it).
include(CheckLinkerFlag)
option(GLYPHTIDE_LLD "Link with lld when the compiler can" ON)
if(GLYPHTIDE_LLD)
  check_linker_flag(CXX -fuse-ld=lld GLYPHTIDE_HAS_LLD)
  if(GLYPHTIDE_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
