# glyphtide_shell_folder(<folder>)
# Adds the folder's sources to the shell library (Qt 6 Widgets) and builds
# its tests/ folder into one test program run by CTest on the offscreen
# platform, with fonts limited to fonts-dejavu-core. A second argument names
# another test main than glyphtide_qt_test_main. A folder's own extra
# targets and tests (smoke tests, programs) go in its optional extra.cmake,
# which may also name its tests' platform in folder_test_platform
# ("offscreen" unless it does).
function(glyphtide_shell_folder folder)
  set(test_main glyphtide_qt_test_main)
  if(ARGC GREATER 1)
    set(test_main ${ARGV1})
  endif()
  set(folder_test_platform offscreen)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  target_sources(glyphtide_shell PRIVATE ${sources})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/extra.cmake)
    include(${CMAKE_CURRENT_SOURCE_DIR}/${folder}/extra.cmake)
  endif()

  if(NOT GLYPHTIDE_BUILD_TESTS)
    return()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tests/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tests/*.h)
  if(NOT test_sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${folder})
  add_executable(${name}_tests ${test_sources})
  set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
  target_link_libraries(${name}_tests PRIVATE glyphtide_shell GTest::gtest GTest::gmock ${test_main} glyphtide_source_dir)
  glyphtide_test_data(${name}_tests ${folder})
  glyphtide_test_code(${name}_tests)
  # Its sources compile alone in every build, so that the optimised one
  # shows each includes what it uses: CI's sanitizer build, where every
  # other test source compiles alone, leaves the shell out.
  set_property(TARGET ${name}_tests PROPERTY GLYPHTIDE_SOURCES_ALONE ON)
  glyphtide_precompile(${name}_tests engine tests qt)
  add_test(NAME ${name} COMMAND ${name}_tests)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${GLYPHTIDE_QT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=${folder_test_platform}")
endfunction()
