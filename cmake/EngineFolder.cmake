# The installed-fonts lookup starts fontconfig, which keeps what it read.
set(GLYPHTIDE_ENGINE_TEST_LSAN
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/testing/lsan_engine.supp:print_suppressions=0")

# glyphtide_engine_folder(<folder>)
# Adds the folder's sources to the engine library and builds its tests/
# folder into one test program registered with CTest.
function(glyphtide_engine_folder folder)
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  target_sources(glyphtide_engine PRIVATE ${sources})

  if(NOT GLYPHTIDE_BUILD_TESTS)
    return()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${folder})
  add_executable(${name}_tests ${test_sources})
  target_link_libraries(${name}_tests PRIVATE glyphtide_engine GTest::gtest GTest::gmock
                        glyphtide_test_main)
  target_link_libraries(${name}_tests PRIVATE glyphtide_source_dir)
  glyphtide_test_data(${name}_tests ${folder})
  glyphtide_test_code(${name}_tests)
  glyphtide_precompile(${name}_tests engine tests)
  add_test(NAME ${name} COMMAND ${name}_tests)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${GLYPHTIDE_ENGINE_TEST_LSAN}")
endfunction()

# glyphtide_test_data(<target> <folder>)
# Points GLYPHTIDE_TEST_DATA of the target's sources at <folder>/tests/data.
# The path is spelt through GLYPHTIDE_SOURCE_DIR (glyphtide_source_dir.h), so
# the command lines, and ccache's entries, are the same in every checkout.
function(glyphtide_test_data target folder)
  target_compile_definitions(${target} PRIVATE
    "GLYPHTIDE_TEST_DATA=(GLYPHTIDE_SOURCE_DIR+std::string(\"/${folder}/tests/data\"))")
endfunction()
